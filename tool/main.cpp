// playsearch: loads the plays named on the command line, then searches their lines.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tool/DocumentTable.h"
#include "tool/SearchSession.h"

#ifdef PLAYSEARCH_LINE_EDITING
#include "tool/LineEditor.h"
#endif

namespace {

// Every allocation of the tool passes through here when memory runs out: rather than go on
// with lost data, say so and stop with status 1.
[[noreturn]] void exitOutOfMemory() {
    std::fputs("playsearch: out of memory\n", stderr);
    std::exit(1);
}

void reportFailure(const char* what, int errorNumber) {
    std::fprintf(stderr, "playsearch: %s: %s\n", what, std::strerror(errorNumber));
}

const char usage[] =
    "usage: playsearch [PLAY.xml ...]\n"
    "       playsearch --help | --version\n"
    "Loads the XML plays named, then reads search strings from standard input, one a line, and\n"
    "reports every verse line that holds one, with its play, act, scene and speaker, until an\n"
    "empty line or the end of input.\n"
    "Manual page: man playsearch (doc/playsearch.1 in the source tree).\n";

/// The run's status once standard output is closed and standard error flushed; `outputFailed`
/// when a write error was already reported.
int finish(int status, bool outputFailed) {
    // Results that never reached their file are no results: the last bytes are checked too.
    const bool failedBefore = std::ferror(stdout) != 0;
    if ((std::fclose(stdout) != 0 || failedBefore) && !outputFailed) {
        reportFailure("write error", errno != 0 ? errno : EIO);
        status = 1;
    }
    // A lost message does not spoil the results, but the run must not look clean. The stream
    // stays open for whatever the runtime has to say at exit (sanitizers, memory checkers).
    if (std::fflush(stderr) != 0 || std::ferror(stderr) != 0) status = 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(exitOutOfMemory);
    // Only as the one argument: anywhere else each is a path, and ./--help names a file.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return finish(0, false);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("playsearch " PLAYSEARCH_VERSION "\n", stdout);
        return finish(0, false);
    }
    DocumentTable documents;
    if (!documents.load(argc - 1, argv + 1, stderr)) exitOutOfMemory();
    int status = 0;
    bool outputFailed = false;
    {
        SearchSession session(documents.slotArray(), documents.slotCount(), stdin, stdout);
#ifdef PLAYSEARCH_LINE_EDITING
        // Only a person at a terminal gets line editing; pipes and files are read as they are.
        LineEditor editor;
        if (editor.open(stdin, stdout, stderr)) session.setLineSource(&editor);
#endif
        switch (session.run()) {
            case SearchSession::Ending::finished:
                break;
            case SearchSession::Ending::writeFailed:
                reportFailure("write error", session.errorNumber());
                outputFailed = true;
                status = 1;
                break;
            case SearchSession::Ending::readFailed:
                reportFailure("read error", session.errorNumber());
                status = 1;
                break;
            case SearchSession::Ending::outOfMemory:
                std::fputs("playsearch: out of memory\n", stderr);
                status = 1;
                break;
        }
    }
    return finish(status, outputFailed);
}
