// count_lines: binds one play document and prints how many verse lines it holds.
#include <cstdio>

#include "plays/ActElement.h"
#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"
#include "xml/XmlStreamParser.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: count_lines PLAY.xml\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "count_lines: cannot open %s\n", argv[1]);
        return 1;
    }
    DocumentBuilder document(nullptr);
    XmlStreamParser parser(&document, true);
    char* errorText = nullptr;
    int errorLine = 0;
    char chunk[4096];
    bool accepted;
    bool isFinal;
    // A read shorter than the buffer marks the last chunk, so the parser is told about the end
    // together with the data. A file of exactly 4096 bytes takes two rounds: the first gets 4096
    // bytes and is not final, the second gets 0 bytes and is.
    do {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        isFinal = got < sizeof chunk;
        accepted = parser.parse(chunk, static_cast<int>(got), isFinal, errorText, &errorLine);
    } while (accepted && !isFinal);
    std::fclose(file);
    if (!accepted) {
        std::fprintf(stderr, "count_lines: line %d: %s\n", errorLine,
                     errorText != nullptr ? errorText : "failed");
        // The message is an array this function has to release, and it is printed first because
        // the release ends its life.
        delete[] errorText;
        return 1;
    }

    long lines = 0;
    // With no play bound, the count stays 0 and is still printed with exit status 0.
    if (const PlayElement* play = document.play())
        for (int a = 0; a < play->repeatedCount(); ++a)
            for (int s = 0; s < play->repeatedAt(a)->repeatedCount(); ++s)
                for (int p = 0; p < play->repeatedAt(a)->repeatedAt(s)->repeatedCount(); ++p)
                    lines += play->repeatedAt(a)->repeatedAt(s)->repeatedAt(p)->repeatedCount();
    std::printf("%ld\n", lines);
    return 0;
}
