// playsearch: loads the plays named on the command line, then searches their lines.
#include <cstdio>
#include <cstdlib>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "tool/DocumentTable.h"
#include "tool/SearchSession.h"

#ifdef PLAYSEARCH_LINE_EDITING
#include "tool/LineEditor.h"
#endif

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
#ifdef __GLIBC__
    // Without fast bins: releasing a large tree block by block, as the end of the run does,
    // otherwise sets off repeated consolidation sweeps whose cost grows faster than the tree
    // (0.56 s instead of 0.13 s to release 400 plays).
    mallopt(M_MXFAST, 0);
#endif
    DocumentTable documents;
    if (!documents.load(argc - 1, argv + 1, stderr)) exitOutOfMemory();
    SearchSession session(documents.slotArray(), documents.slotCount(), stdin, stdout);
#ifdef PLAYSEARCH_LINE_EDITING
    // Only a person at a terminal gets line editing; pipes and files are read as they are.
    LineEditor editor;
    if (editor.open(stdin, stdout, stderr)) session.setLineSource(&editor);
#endif
    session.run();
    return 0;
}
