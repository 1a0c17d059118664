// CommandLine: the options and paths of one run, read the GNU way.
#ifndef PLAYSEARCH_TOOL_COMMANDLINE_H
#define PLAYSEARCH_TOOL_COMMANDLINE_H

#include <string>
#include <vector>

#include "search/MatchOptions.h"
#include "tool/Pager.h"
#include "tool/report/OutputOptions.h"

/// Reads the arguments with the C library's `getopt_long`, over one table of options in
/// CommandLine.cpp, which --help is made from too: options may stand anywhere before
/// `--`, which ends them; everything else is a path, kept in the order given. A long option may
/// be shortened to any prefix that names it alone (`--vers`), and its value may follow after `=`
/// or as the next argument. The order of options and paths never depends on `POSIXLY_CORRECT`.
///
/// Uses the C library's getopt state, so one thread at a time.
class CommandLine {
public:
    /// What the run is to do.
    enum class Request {
        search,  ///< load the paths, then search
        help,    ///< print helpText() and stop
        version  ///< print the version and stop
    };

    /// The most files that may be parsed at once.
    static constexpr int maximumJobs = 1024;

    /// Everything the options set. A new option gets a field here and a row in CommandLine.cpp.
    struct Options {
        /// The first of --help and --version given, if any.
        Request request = Request::search;
        /// Files parsed at once; 0 for as many as the cores this process may run on.
        int jobs = 1;
        /// How every search string is matched (-i, -a, -w, -E, -s, --across-lines).
        MatchOptions match;
        /// A search string (`-e`) or a file of them (`-f`), in the order given.
        struct Search {
            bool file;
            const char* text;  ///< the string or the path, a pointer into `argv`
        };
        std::vector<Search> searches;
        /// The forms of output; stringsGiven when any search is above.
        OutputOptions output;
        /// When a search's reports go through a pager (only ever at a terminal).
        Pager::Mode pager = Pager::Mode::automatic;
        bool quiet = false;      ///< No progress lines while loading.
        bool recursive = false;  ///< A folder stands for the plays below it.
        bool warnings = false;   ///< The binding's warnings, and a file without a play.
    };

    /// Reads `argc` arguments from `argv` (`argv[0]` the program's name; the strings must stay
    /// for as long as paths() is used). Returns false for an unknown or ambiguous option, a
    /// missing value or a bad one, with `reason` set to what is wrong (one line, without the
    /// program's name or a line end); every option is checked even when --help or --version
    /// came first. Call once.
    bool parse(int argc, char* const* argv, std::string& reason);

    const Options& options() const { return given; }
    /// The paths, in the order given, as pointers into `argv`.
    const std::vector<const char*>& paths() const { return pathList; }

    /// The text --help prints, made from the table of options, at most 79 columns wide; ends
    /// with a line end.
    static const char* helpText();

private:
    Options given;
    std::vector<const char*> pathList;
};

#endif
