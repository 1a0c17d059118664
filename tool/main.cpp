// playsearch: loads the plays named on the command line, then searches their lines.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "search/Search.h"
#include "tool/CommandLine.h"
#include "tool/DocumentTable.h"
#include "tool/InterruptSignal.h"
#include "tool/Pager.h"
#include "tool/RecursivePaths.h"
#include "tool/SearchSession.h"
#include "tool/SearchStringList.h"
#include "tool/TerminalSearch.h"
#include "tool/report/SearchOutput.h"

#ifdef PLAYSEARCH_LINE_EDITING
#include "tool/LineEditor.h"
#endif

namespace {

void reportOutOfMemory() { std::fputs("playsearch: out of memory\n", stderr); }

// Every operator new of the tool, the libraries' non-throwing ones included, comes here when the
// heap has no memory left: rather than go on with lost data, say so and stop with status 1. The
// line maps of the search take the C library's malloc instead, since a play without a map is
// still searched, line by line. A thread that parses for a parallel load is held there: the
// loading thread reports its file in path order, after the files before it.
[[noreturn]] void exitOutOfMemory() {
    DocumentTable::holdWorkerOutOfMemory();
    reportOutOfMemory();
    std::exit(1);
}

void reportFailure(const char* what, int errorNumber) {
    std::fprintf(stderr, "playsearch: %s: %s\n", what, std::strerror(errorNumber));
}

/// The cores this process may run on, at least 1.
int usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    const int usable = CPU_COUNT(&cores);
    return usable > 0 ? usable : 1;
}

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
    CommandLine commandLine;
    std::string reason;
    if (!commandLine.parse(argc, argv, reason)) {
        std::fprintf(stderr, "playsearch: %s\nTry 'playsearch --help'.\n", reason.c_str());
        return finish(2, false);
    }
    const CommandLine::Options& options = commandLine.options();
    if (options.request == CommandLine::Request::help) {
        std::fputs(CommandLine::helpText(), stdout);
        return finish(0, false);
    }
    if (options.request == CommandLine::Request::version) {
        std::fputs("playsearch " PLAYSEARCH_VERSION "\n", stdout);
        return finish(0, false);
    }
    // Every search string given is read before anything is loaded, so that a file that cannot be
    // read (or, with the matching options, a string that is no pattern) stops the run at once.
    SearchStringList strings;
    for (const CommandLine::Options::Search& search : options.searches) {
        if (search.file) {
            strings.addFile(search.text);
        } else {
            strings.addString(search.text);
        }
    }
    if (!strings.collect(stdin)) {
        std::fprintf(stderr, "playsearch: cannot read search strings from %s: %s\n",
                     strings.failedPath(), std::strerror(strings.errorNumber()));
        return finish(2, false);
    }
    // Each string is made into its search here, as the session will search it, and the search
    // is kept for it: a pattern is compiled once.
    std::vector<std::unique_ptr<Search>> prepared;
    for (std::size_t i = 0; i < strings.count(); ++i) {
        const std::string& string = strings.at(i);
        const std::size_t length = SearchSession::searchedLength(string.data(), string.size());
        std::unique_ptr<Search> search =
            Search::create(string.data(), length, options.match, reason);
        if (search == nullptr && !reason.empty()) {
            std::fprintf(stderr, "playsearch: bad regular expression: %s\n", reason.c_str());
            return finish(2, false);
        }
        prepared.push_back(std::move(search));
    }
    RecursivePaths expanded;
    if (options.recursive) expanded.expand(commandLine.paths());
    const std::vector<const char*>& paths =
        options.recursive ? expanded.paths() : commandLine.paths();
    DocumentTable documents;
    documents.setProgress(!options.quiet);
    documents.setBindingWarnings(options.warnings);
    // A person is told why a file gave nothing to search; a script reading a pipe sees the bytes
    // it always did, unless it asks.
    documents.setNoPlayNotes(options.warnings || isatty(STDERR_FILENO) == 1);
    if (!documents.load(static_cast<int>(paths.size()), paths.data(), stderr,
                        options.jobs == 0 ? usableCores() : options.jobs))
        exitOutOfMemory();
    int status = 0;
    bool outputFailed = false;
    // Only a terminal gets a pager; a pipe or a file gets the bytes as they are written.
    const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    Pager pager(options.pager, STDOUT_FILENO, std::getenv("PAGER"));
    std::FILE* output = stdout;
    if (outputIsTerminal && options.pager != Pager::Mode::never && pager.stream() != nullptr) {
        std::fflush(stdout);
        output = pager.stream();
    }
    {
        SearchSession session(documents.slotArray(), documents.slotCount(), stdin, output,
                              options.match, stderr);
        session.setLineMaps(documents.lineMaps());
        for (std::unique_ptr<Search>& search : prepared) session.addPrepared(std::move(search));
        session.setPaths(paths.data());
        const bool colour = SearchOutput::colourWanted(
            options.output.colour, outputIsTerminal, std::getenv("TERM"), std::getenv("NO_COLOR"));
        SearchOutput writers(options.output, output, colour);
        writers.attach(session, isatty(STDIN_FILENO) == 1, stderr);
#ifdef PLAYSEARCH_LINE_EDITING
        LineEditor editor;
#endif
        bool interactive = false;
        if (options.output.stringsGiven) {
            session.setLineSource(&strings);
        } else {
#ifdef PLAYSEARCH_LINE_EDITING
            // Only a person at a terminal gets line editing; pipes and files are read as they are.
            if (editor.open(stdin, stdout, stderr)) {
                session.setLineSource(&editor);
                // Loading is over: from now on Ctrl-C stops a search or drops a typed line.
                interactive = InterruptSignal::catchIt();
            }
#endif
        }
        // The summary is for a person: a script reading standard error sees the same bytes.
        TerminalSearch terminal(output != stdout ? &pager : nullptr, interactive, STDIN_FILENO,
                                isatty(STDERR_FILENO) == 1 ? stderr : nullptr, stderr);
        if (output != stdout || interactive || isatty(STDERR_FILENO) == 1)
            session.setListener(&terminal);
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
                reportOutOfMemory();
                status = 1;
                break;
        }
    }
    // What the pager's stream still holds goes out before standard output is closed.
    if (!pager.close() && !outputFailed) {
        reportFailure("write error", errno != 0 ? errno : EIO);
        outputFailed = true;
        status = 1;
    }
    return finish(status, outputFailed);
}
