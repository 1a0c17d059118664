// make_corpus: writes generated plays and the hostile shapes into a folder.
//
//   make_corpus plays DIR COUNT [SEED]   COUNT plays of about 250 KB each, DIR/play_NNNN.xml
//   make_corpus hostile DIR              the hostile shapes, DIR/hostile_*.xml
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlayGenerator.h"

namespace {

// True only when every byte was accepted and the close succeeded too. The file is opened in binary
// mode so that the generated bytes reach the disk unchanged, and an existing file of that name is
// replaced.
bool writeFile(const std::string& path, const std::string& contents) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // The close stands first in the condition so that it also runs after a short write. Its result
    // counts because buffered bytes may reach the disk only here, so a full disk can show up this
    // late.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "plays") == 0) {
        const int count = std::atoi(argv[3]);
        const std::uint64_t seed = argc >= 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/play_%04d.xml", i);
            // File numbers start at 0 and play numbers at 1, so play_0000.xml holds play 1 of the
            // seed. The seed stays the same for the whole run and only the play number changes.
            if (!writeFile(argv[2] + std::string(name), playgen::makePlay(seed, i + 1))) {
                std::fprintf(stderr, "make_corpus: cannot write %s%s\n", argv[2], name);
                return 1;
            }
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "hostile") == 0) {
        for (int i = 0; i < playgen::hostileShapeCount; ++i) {
            const playgen::HostileShape shape = playgen::hostileShape(i);
            if (!writeFile(argv[2] + std::string("/") + shape.name, shape.document)) {
                std::fprintf(stderr, "make_corpus: cannot write into %s\n", argv[2]);
                return 1;
            }
        }
        return 0;
    }
    std::fprintf(stderr, "usage: make_corpus plays DIR COUNT [SEED] | make_corpus hostile DIR\n");
    return 2;
}
