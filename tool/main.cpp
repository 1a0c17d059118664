// playsearch: loads the plays named on the command line, then searches their lines.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "tool/DocumentTable.h"
#include "tool/SearchSession.h"

namespace {

// Every allocation of the tool passes through here when memory runs out: rather than go on
// with lost data, say so and stop with the one status other than 0.
[[noreturn]] void exitOutOfMemory() {
    std::fputs("playsearch: out of memory\n", stderr);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(exitOutOfMemory);
    DocumentTable documents;
    if (!documents.load(argc - 1, argv + 1, stderr)) exitOutOfMemory();
    SearchSession session(documents.slotArray(), documents.slotCount(), stdin, stdout);
    session.run();
    return 0;
}
