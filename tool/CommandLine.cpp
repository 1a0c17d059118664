// CommandLine: getopt_long over one table of options, with messages of our own.
#include "tool/CommandLine.h"

#include <getopt.h>

#include <cstring>

#include "tool/SearchOutput.h"

namespace {

// What getopt_long gives back for each long form: values above every byte, so that after an
// error `optopt` tells a long option from a short one and names it.
enum LongValue : int {
    jobsValue = 256,
    helpValue,
    versionValue,
    searchValue,
    searchFileValue,
    jsonValue,
    countValue,
    contextValue,
    colourValue,
    ignoreCaseValue,
    ignoreAccentsValue,
    wordValue,
    regexValue,
    speakerValue,
    acrossLinesValue,
};

// Both spellings of the colour option give one value, so that each names itself in a message
// only through the argument as typed.
const option longOptions[] = {
    {"jobs", required_argument, nullptr, jobsValue},
    {"ignore-case", no_argument, nullptr, ignoreCaseValue},
    {"ignore-accents", no_argument, nullptr, ignoreAccentsValue},
    {"word", no_argument, nullptr, wordValue},
    {"regex", no_argument, nullptr, regexValue},
    {"speaker", required_argument, nullptr, speakerValue},
    {"across-lines", no_argument, nullptr, acrossLinesValue},
    {"help", no_argument, nullptr, helpValue},
    {"version", no_argument, nullptr, versionValue},
    {"search", required_argument, nullptr, searchValue},
    {"search-file", required_argument, nullptr, searchFileValue},
    {"json", no_argument, nullptr, jsonValue},
    {"count", no_argument, nullptr, countValue},
    {"context", required_argument, nullptr, contextValue},
    {"color", optional_argument, nullptr, colourValue},
    {"colour", optional_argument, nullptr, colourValue},
    {nullptr, 0, nullptr, 0},
};

// The leading '-' hands every path back in its place (as 1) instead of leaving the order to
// POSIXLY_CORRECT; the ':' tells a missing value apart from an unknown option.
const char shortOptions[] = "-:j:e:f:cC:iawEs:";

const char* longName(int value) {
    for (const option* o = longOptions; o->name != nullptr; ++o)
        if (o->val == value) return o->name;
    return "";
}

/// Why getopt_long refused `argument`, a long option it found no single option for.
std::string unknownLongOption(const char* argument) {
    const char* name = argument + 2;
    const std::size_t length = std::strcspn(name, "=");
    int candidates = 0;
    int lastValue = 0;
    for (const option* o = longOptions; o->name != nullptr; ++o) {
        // The two spellings of one option are one candidate.
        if (std::strncmp(o->name, name, length) == 0 && o->val != lastValue) {
            ++candidates;
            lastValue = o->val;
        }
    }
    if (candidates > 1) return "option '--" + std::string(name, length) + "' is ambiguous";
    return "unrecognized option '" + std::string(argument) + "'";
}

/// Digits only (no sign, no white space), at most CommandLine::maximumJobs.
bool readJobs(const char* text, int& jobs) {
    if (*text == '\0') return false;
    int value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > CommandLine::maximumJobs) return false;
    }
    jobs = value;
    return true;
}

}  // namespace

bool CommandLine::parse(int argc, char* const* argv, std::string& reason) {
    opterr = 0;  // every message is ours
    optind = 0;  // 0, not 1: the C library starts afresh, also after an earlier parse
    for (;;) {
        const int found = getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        switch (found) {
            case -1:
                // Whatever follows `--` is a path, however it starts.
                for (int i = optind; i < argc; ++i) pathList.push_back(argv[i]);
                return true;
            case 1:
                pathList.push_back(optarg);
                break;
            case 'j':
            case jobsValue:
                if (!readJobs(optarg, given.jobs)) {
                    reason = "invalid number of jobs '" + std::string(optarg) + "' (0 to " +
                             std::to_string(maximumJobs) + "; 0 for every core)";
                    return false;
                }
                break;
            case 'e':
            case searchValue:
            case 'f':
            case searchFileValue:
                given.searches.push_back({found == 'f' || found == searchFileValue, optarg});
                given.output.stringsGiven = true;
                break;
            case jsonValue:
                given.output.json = true;
                break;
            case 'c':
            case countValue:
                given.output.count = true;
                break;
            case 'C':
            case contextValue:
                if (!SearchOutput::parseContext(optarg, given.output.context)) {
                    reason = "invalid context length '" + std::string(optarg) +
                             "' (a number of lines, 0 or more)";
                    return false;
                }
                break;
            case colourValue:
                // Without WHEN, colour where it can be seen.
                if (optarg == nullptr) {
                    given.output.colour = OutputOptions::Colour::automatic;
                } else if (!SearchOutput::parseColour(optarg, given.output.colour)) {
                    reason = "invalid argument '" + std::string(optarg) +
                             "' for '--color' (never, always or auto)";
                    return false;
                }
                break;
            case 'i':
            case ignoreCaseValue:
                given.match.ignoreCase = true;
                break;
            case 'a':
            case ignoreAccentsValue:
                given.match.ignoreAccents = true;
                break;
            case 'w':
            case wordValue:
                given.match.word = true;
                break;
            case 'E':
            case regexValue:
                given.match.regex = true;
                break;
            case 's':
            case speakerValue:
                given.match.speakers.emplace_back(optarg);
                break;
            case acrossLinesValue:
                given.match.acrossLines = true;
                break;
            case helpValue:
            case versionValue:
                if (given.request == Request::search)
                    given.request = found == helpValue ? Request::help : Request::version;
                break;
            case ':':
                if (optopt >= jobsValue) {
                    reason =
                        "option '--" + std::string(longName(optopt)) + "' requires an argument";
                } else {
                    reason = "option requires an argument -- '" +
                             std::string(1, static_cast<char>(optopt)) + "'";
                }
                return false;
            default:  // '?'
                if (optopt == 0) {
                    reason = unknownLongOption(argv[optind - 1]);
                } else if (optopt >= jobsValue) {
                    reason = "option '--" + std::string(longName(optopt)) +
                             "' doesn't allow an argument";
                } else {
                    reason =
                        "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
                }
                return false;
        }
    }
}

const char* CommandLine::helpText() {
    return "usage: playsearch [OPTION ...] [PLAY.xml ...]\n"
           "Loads the XML plays named, then reads search strings from standard input, one a\n"
           "line, and reports every verse line that holds one, with its play, act, scene and\n"
           "speaker, until an empty line or the end of input.\n"
           "\n"
           "Options may stand anywhere before --; a path that starts with - is given after --\n"
           "or as ./-name.\n"
           "  -j, --jobs=N          parse N files at once (0: one per core this process may\n"
           "                        run on); the default is 1, and the output is the same for\n"
           "                        every N (playsearch -j 4 plays/*.xml)\n"
           "\n"
           "How every search string matches a line (by default: its bytes, case-sensitively):\n"
           "  -i, --ignore-case     any case, by Unicode full case folding, and canonically\n"
           "                        equivalent spellings alike (LOVE finds love, strasse\n"
           "                        finds Straße)\n"
           "  -a, --ignore-accents  accents and other combining marks ignored (ete finds été;\n"
           "                        with -i also Été)\n"
           "  -w, --word            only as a whole word: no letter, mark, digit or _ just\n"
           "                        before or after it (ear finds \"dear ear\", not \"year\")\n"
           "  -E, --regex           the string is a regular expression (RE2 syntax, linear\n"
           "                        time; ^ and $ are the line's start and end):\n"
           "                        blood(y|ied)?\n"
           "  -s, --speaker=NAME    only speeches whose speaker is NAME, compared as -i and -a\n"
           "                        say; again for more names (-s HAMLET -s OPHELIA)\n"
           "      --across-lines    a speech's lines as one text, each line end one space; a\n"
           "                        line is found when a match covers any of its bytes\n"
           "                        (\"question: Whether\" finds both lines)\n"
           "\n"
           "Where the search strings come from, and what is written:\n"
           "  -e, --search=STRING   search STRING; may be given any number of times, with\n"
           "                        -f too: the strings are searched in the order given,\n"
           "                        without a prompt, then the run ends\n"
           "                        (-e wind -e 'the sea')\n"
           "  -f, --search-file=FILE  search each line of FILE (- for standard input), empty\n"
           "                        lines passed over (-f words.txt)\n"
           "      --json            one JSON object a found line instead of the reports; a\n"
           "                        prompt, at a terminal only, goes to standard error\n"
           "                        (--json -e wind | jq .line.text)\n"
           "  -c, --count           only the number of lines found, one line a search string\n"
           "                        (with --json {\"search\":S,\"count\":N}) (-c -e wind)\n"
           "  -C, --context=N       show up to N lines before and after each found line, of\n"
           "                        the same speech, marked - instead of : (-C 2)\n"
           "      --color[=WHEN], --colour[=WHEN]\n"
           "                        mark the matched bytes of the line in bold red: never\n"
           "                        (the default without the option), always, or auto (the\n"
           "                        default with it: a terminal, TERM not dumb, NO_COLOR\n"
           "                        unset) (--color=always -e wind | less -R)\n"
           "\n"
           "      --help            print this help and exit\n"
           "      --version         print the version and exit\n"
           "\n"
           "Manual page: man playsearch (doc/playsearch.1 in the source tree).\n";
}
