// CommandLine: getopt_long over one table of options, with messages of our own.
#include "tool/CommandLine.h"

#include <getopt.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Options = CommandLine::Options;

enum class Value { none, required, optional };

/// One option: its spellings, its value, where the value goes, and what --help says of it. A
/// row without a name is a heading of --help. A new option is one more row.
struct Row {
    const char* name;       ///< the long form, without its dashes
    const char* otherName;  ///< a second spelling of the same option, or none
    char letter;            ///< the short form, or 0
    Value value;
    const char* valueName;  ///< how --help names the value
    /// Parses the value (none for a switch, or an optional value not given) into its field;
    /// false for a bad value.
    bool (*read)(const char* value, Options& options);
    /// A bad value's reason, as the text before and the text after the value typed.
    const char* refusedBefore;
    const char* refusedAfter;
    const char* help;
    /// An example for --help, kept on one line there, in parentheses after the help; or none.
    const char* example;
};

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

/// Digits only, a number past INT_MAX taken as INT_MAX: more lines than any speech has.
bool readContext(const char* text, int& lines) {
    if (*text == '\0') return false;
    long long value = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        value = value * 10 + (*at - '0');
        if (value > INT_MAX) value = INT_MAX;
    }
    lines = static_cast<int>(value);
    return true;
}

/// "play", "act", "scene" or "speaker".
bool readCountBy(const char* what, OutputOptions::CountBy& by) {
    const struct {
        const char* name;
        OutputOptions::CountBy by;
    } groups[] = {{"play", OutputOptions::CountBy::play},
                  {"act", OutputOptions::CountBy::act},
                  {"scene", OutputOptions::CountBy::scene},
                  {"speaker", OutputOptions::CountBy::speaker}};
    for (const auto& group : groups) {
        if (std::strcmp(what, group.name) == 0) {
            by = group.by;
            return true;
        }
    }
    return false;
}

/// WHEN of --color and --pager: "never", "auto" or "always", each one of the field's values.
template <typename When>
bool readWhen(const char* text, When& field, When never, When automatic, When always) {
    if (std::strcmp(text, "never") == 0) {
        field = never;
    } else if (std::strcmp(text, "auto") == 0) {
        field = automatic;
    } else if (std::strcmp(text, "always") == 0) {
        field = always;
    } else {
        return false;
    }
    return true;
}

bool readPaging(const char* when, Pager::Mode& mode) {
    return readWhen(when, mode, Pager::Mode::never, Pager::Mode::automatic, Pager::Mode::always);
}

/// A switch of the run itself.
template <bool Options::*flag>
bool setRun(const char* /*value*/, Options& options) {
    options.*flag = true;
    return true;
}

/// Without a value, auto.
bool readColour(const char* when, OutputOptions::Colour& colour) {
    using Colour = OutputOptions::Colour;
    if (when == nullptr) {
        colour = Colour::automatic;
        return true;
    }
    return readWhen(when, colour, Colour::never, Colour::automatic, Colour::always);
}

/// A switch of the matching options.
template <bool MatchOptions::*flag>
bool setMatch(const char* /*value*/, Options& options) {
    options.match.*flag = true;
    return true;
}

/// A switch of the output options.
template <bool OutputOptions::*flag>
bool setOutput(const char* /*value*/, Options& options) {
    options.output.*flag = true;
    return true;
}

void addSearch(Options& options, bool file, const char* text) {
    options.searches.push_back({file, text});
    options.output.stringsGiven = true;
}

void request(Options& options, CommandLine::Request wanted) {
    if (options.request == CommandLine::Request::search) options.request = wanted;
}

const Row rows[] = {
    {nullptr, nullptr, 0, Value::none, nullptr, nullptr, nullptr, nullptr,
     "Options may stand anywhere before --; a path that starts with - is given after -- or as "
     "./-name.",
     nullptr},
    {"jobs", nullptr, 'j', Value::required, "N",
     [](const char* value, Options& options) { return readJobs(value, options.jobs); },
     "invalid number of jobs '", "' (0 to 1024; 0 for every core)",
     "parse N files at once (0: one per core this process may run on); the default is 1, and "
     "the output is the same for every N",
     "playsearch -j 4 plays/*.xml"},

    {"recursive", nullptr, 'r', Value::none, nullptr, setRun<&Options::recursive>, nullptr, nullptr,
     "a folder among the paths stands for every *.xml and *.xml.gz file below it, in byte order "
     "of their paths, each a play of its own (links to folders are not followed)",
     "-r plays/"},
    {"quiet", nullptr, 'q', Value::none, nullptr, setRun<&Options::quiet>, nullptr, nullptr,
     "no \"Parsing file\" lines; failures are still written", "-q -r plays/"},

    {"warnings", nullptr, 0, Value::none, nullptr, setRun<&Options::warnings>, nullptr, nullptr,
     "the binding's warnings (a missing title, a second speaker, ...) and a file that holds no "
     "play, on standard error, each with its file's path",
     "--warnings plays/*.xml"},

    {nullptr, nullptr, 0, Value::none, nullptr, nullptr, nullptr, nullptr,
     "How a search string matches a line (by default its bytes, case-sensitively):", nullptr},
    {"ignore-case", nullptr, 'i', Value::none, nullptr, setMatch<&MatchOptions::ignoreCase>,
     nullptr, nullptr,
     "any case, by Unicode full case folding, and canonically equivalent spellings alike (LOVE "
     "finds love, strasse finds Straße)",
     nullptr},
    {"ignore-accents", nullptr, 'a', Value::none, nullptr, setMatch<&MatchOptions::ignoreAccents>,
     nullptr, nullptr,
     "accents and other combining marks ignored, typographic quotes and dashes taken as "
     "ASCII ones (ete finds été; with -i also Été; 'tis finds ’tis)",
     nullptr},
    {"word", nullptr, 'w', Value::none, nullptr, setMatch<&MatchOptions::word>, nullptr, nullptr,
     "only as a whole word: no letter, mark, digit or _ just before or after it (ear finds "
     "\"dear ear\", not \"year\")",
     nullptr},
    {"regex", nullptr, 'E', Value::none, nullptr, setMatch<&MatchOptions::regex>, nullptr, nullptr,
     "the string is a regular expression (RE2 syntax, linear time; ^ and $ are the line's start "
     "and end)",
     "blood(y|ied)?"},
    {"speaker", nullptr, 's', Value::required, "NAME",
     [](const char* value, Options& options) {
         options.match.speakers.emplace_back(value);
         return true;
     },
     nullptr, nullptr,
     "only speeches whose speaker is NAME, compared as -i and -a say and with white "
     "space evened (\"HAMLET \" finds HAMLET); again for more names",
     "-s HAMLET -s OPHELIA"},
    {"across-lines", nullptr, 0, Value::none, nullptr, setMatch<&MatchOptions::acrossLines>,
     nullptr, nullptr,
     "a speech's lines as one text, each line end one space; a line is found when a match "
     "covers any of its bytes",
     "\"question: Whether\" finds both lines"},
    {"all-text", nullptr, 0, Value::none, nullptr,
     [](const char*, Options& options) {
         options.match.allText = true;
         options.output.allText = true;
         return true;
     },
     nullptr, nullptr,
     "also the lines of prologues, epilogues and inductions (scenes numbered after the act's "
     "own, or in act 0) and the stage directions (speaker \"(stage direction)\"); a report "
     "names every speaker of a speech",
     "--all-text -e Enter"},

    {nullptr, nullptr, 0, Value::none, nullptr, nullptr, nullptr, nullptr,
     "Where the search strings come from, and what is written:", nullptr},
    {"search", nullptr, 'e', Value::required, "STRING",
     [](const char* value, Options& options) {
         addSearch(options, false, value);
         return true;
     },
     nullptr, nullptr,
     "search STRING; may be given any number of times, with -f too: the strings are searched in "
     "the order given, without a prompt, then the run ends",
     "-e wind -e 'the sea'"},
    {"search-file", nullptr, 'f', Value::required, "FILE",
     [](const char* value, Options& options) {
         addSearch(options, true, value);
         return true;
     },
     nullptr, nullptr, "search each line of FILE (- for standard input), empty lines passed over",
     "-f words.txt"},
    {"json", nullptr, 0, Value::none, nullptr, setOutput<&OutputOptions::json>, nullptr, nullptr,
     "one JSON object a found line instead of the reports; a prompt, at a terminal only, goes "
     "to standard error",
     "--json -e wind | jq .line.text"},
    {"count", nullptr, 'c', Value::none, nullptr, setOutput<&OutputOptions::count>, nullptr,
     nullptr,
     "only the number of lines found, one line a search string (with --json "
     "{\"search\":S,\"count\":N})",
     "-c -e wind"},
    {"csv", nullptr, 0, Value::none, nullptr, setOutput<&OutputOptions::csv>, nullptr, nullptr,
     "the --json fields as CSV rows (RFC 4180, UTF-8) after a header row, instead of the "
     "reports; a prompt goes where it goes with --json",
     "--csv -e wind > wind.csv"},
    {"count-by", nullptr, 0, Value::required, "WHAT",
     [](const char* value, Options& options) { return readCountBy(value, options.output.countBy); },
     "invalid argument '", "' for '--count-by' (play, act, scene or speaker)",
     "instead of the reports, the lines found in each play, act or scene that has any, in "
     "document order, or by each speaker, most first: COUNT<TAB>PLAY 1, ACT 2: TITLE (with "
     "--json {\"search\":S,\"play\":{...},\"count\":N})",
     "--count-by=speaker -E -e . hamlet.xml"},
    {"oneline", nullptr, 0, Value::none, nullptr, setOutput<&OutputOptions::oneLine>, nullptr,
     nullptr,
     "one row a found line instead of the reports: PATH:ACT.SCENE.LINE:SPEAKER: TEXT, LINE "
     "its number in the scene (context rows: - after LINE)",
     "--oneline -e wind | sort"},
    {"context", nullptr, 'C', Value::required, "N",
     [](const char* value, Options& options) { return readContext(value, options.output.context); },
     "invalid context length '", "' (a number of lines, 0 or more)",
     "show up to N lines before and after each found line, of the same speech, marked - "
     "instead of :",
     "-C 2"},
    // Both spellings give one value, so that each names itself in a message only through the
    // argument as typed.
    {"color", "colour", 0, Value::optional, "WHEN",
     [](const char* value, Options& options) { return readColour(value, options.output.colour); },
     "invalid argument '", "' for '--color' (never, always or auto)",
     "mark the matched bytes of the line in bold red: never (the default without the option), "
     "always, or auto (the default with it: a terminal, TERM not dumb, NO_COLOR unset)",
     "--color=always -e wind | less -R"},

    {"pager", nullptr, 0, Value::required, "WHEN",
     [](const char* value, Options& options) { return readPaging(value, options.pager); },
     "invalid argument '", "' for '--pager' (never, auto or always)",
     "at a terminal, a search whose reports take more rows than it has goes through $PAGER "
     "(else less -FRX), and the prompt follows when the pager ends: never, auto (the default) "
     "or always",
     "--pager=never"},

    {nullptr, nullptr, 0, Value::none, nullptr, nullptr, nullptr, nullptr, "", nullptr},
    {"help", nullptr, 0, Value::none, nullptr,
     [](const char*, Options& options) {
         request(options, CommandLine::Request::help);
         return true;
     },
     nullptr, nullptr, "print this help and exit", nullptr},
    {"version", nullptr, 0, Value::none, nullptr,
     [](const char*, Options& options) {
         request(options, CommandLine::Request::version);
         return true;
     },
     nullptr, nullptr, "print the version and exit", nullptr},
};

constexpr int rowCount = static_cast<int>(sizeof rows / sizeof rows[0]);

// What getopt_long gives back for the long form of row i: 256 + i, above every byte, so that
// after an error `optopt` tells a long option from a short one and names it.
constexpr int firstLongValue = 256;

int argumentKind(Value value) {
    switch (value) {
        case Value::none:
            return no_argument;
        case Value::required:
            return required_argument;
        case Value::optional:
            return optional_argument;
    }
    return no_argument;
}

/// getopt_long's view of the table: every spelling of every row, then the end mark.
std::vector<option> longOptions() {
    std::vector<option> options;
    for (int i = 0; i < rowCount; ++i) {
        for (const char* name : {rows[i].name, rows[i].otherName}) {
            if (name != nullptr)
                options.push_back({name, argumentKind(rows[i].value), nullptr, firstLongValue + i});
        }
    }
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

/// The short forms. The leading '-' hands every path back in its place (as 1) instead of leaving
/// the order to POSIXLY_CORRECT; the ':' tells a missing value apart from an unknown option.
std::string shortOptions() {
    std::string letters = "-:";
    for (const Row& row : rows) {
        if (row.letter == 0) continue;
        letters += row.letter;
        if (row.value == Value::required) letters += ':';
    }
    return letters;
}

/// The row of what getopt_long gave back (a letter or a long value); none for anything else.
const Row* rowOf(int found) {
    if (found >= firstLongValue && found < firstLongValue + rowCount)
        return &rows[found - firstLongValue];
    for (const Row& row : rows)
        if (row.letter != 0 && row.letter == found) return &row;
    return nullptr;
}

const char* longName(int value) {
    const Row* row = rowOf(value);
    return row != nullptr && row->name != nullptr ? row->name : "";
}

/// Why getopt_long refused `argument`, a long option it found no single option for.
std::string unknownLongOption(const char* argument) {
    const char* name = argument + 2;
    const std::size_t length = std::strcspn(name, "=");
    int candidates = 0;
    for (const Row& row : rows) {
        // The two spellings of one option are one candidate.
        bool named = false;
        for (const char* spelling : {row.name, row.otherName})
            named = named || (spelling != nullptr && std::strncmp(spelling, name, length) == 0);
        if (named) ++candidates;
    }
    if (candidates > 1) return "option '--" + std::string(name, length) + "' is ambiguous";
    return "unrecognized option '" + std::string(argument) + "'";
}

// --help at most this wide, so that a terminal of 80 columns never wraps it.
constexpr std::size_t helpWidth = 79;
// Where the description of an option starts.
constexpr std::size_t helpColumn = 24;

/// Columns of UTF-8 text: one a character (every byte but a continuation byte).
std::size_t columns(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

/// Appends `text` to `out`, its words wrapped to helpWidth, and `example` (if any) in
/// parentheses after them, never broken; the line under way has `used` columns already, and
/// every further line is indented by `indent` columns.
void appendWrapped(std::string& out, std::size_t used, std::size_t indent, const char* text,
                   const char* example = nullptr) {
    std::vector<std::string> pieces;
    for (const char* word = text; *word != '\0';) {
        const std::size_t length = std::strcspn(word, " ");
        if (length > 0) pieces.emplace_back(word, length);
        word += length;
        while (*word == ' ') ++word;
    }
    if (example != nullptr) pieces.push_back("(" + std::string(example) + ")");
    std::size_t at = used;
    bool lineHasWord = false;
    for (const std::string& piece : pieces) {
        const std::size_t width = columns(piece);
        if (lineHasWord && at + 1 + width > helpWidth) {
            out += '\n';
            out.append(indent, ' ');
            at = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            out += ' ';
            ++at;
        }
        out += piece;
        at += width;
        lineHasWord = true;
    }
    out += '\n';
}

/// How --help names one spelling of a row: --name, --name=VALUE or --name[=VALUE].
std::string spelling(const Row& row, const char* name) {
    std::string shown = "--" + std::string(name);
    if (row.value == Value::required) shown += "=" + std::string(row.valueName);
    if (row.value == Value::optional) shown += "[=" + std::string(row.valueName) + "]";
    return shown;
}

std::string makeHelp() {
    std::string help = "usage: playsearch [OPTION ...] [PLAY.xml ...]\n";
    appendWrapped(help, 0, 0,
                  "Loads the XML plays named, then reads search strings from standard input, one "
                  "a line, and reports every verse line that holds one, with its play, act, scene "
                  "and speaker, until an empty line or the end of input. A play is a PLAY "
                  "document or TEI drama; a TEI line that its edition numbers shows that number "
                  "after its own (LINE 1 (3.1.64): ...; \"n\" in JSON).");
    for (const Row& row : rows) {
        if (row.name == nullptr) {
            help += '\n';
            if (*row.help != '\0') appendWrapped(help, 0, 0, row.help);
            continue;
        }
        std::string names = row.letter != 0 ? std::string("  -") + row.letter + ", " : "      ";
        names += spelling(row, row.name);
        if (row.otherName != nullptr) names += ", " + spelling(row, row.otherName);
        help += names;
        std::size_t used = columns(names);
        // A name too long for its column has its description start on the next line.
        if (used + 2 > helpColumn) {
            help += '\n';
            used = 0;
        }
        help.append(helpColumn - used, ' ');
        appendWrapped(help, helpColumn, helpColumn, row.help, row.example);
    }
    help += "\nManual page: man playsearch (doc/playsearch.1 in the source tree).\n";
    return help;
}

}  // namespace

bool CommandLine::parse(int argc, char* const* argv, std::string& reason) {
    const std::vector<option> longForms = longOptions();
    const std::string shortForms = shortOptions();
    opterr = 0;  // every message is ours
    optind = 0;  // 0, not 1: the C library starts afresh, also after an earlier parse
    for (;;) {
        const int found = getopt_long(argc, argv, shortForms.c_str(), longForms.data(), nullptr);
        if (found == -1) {
            // Whatever follows `--` is a path, however it starts.
            for (int i = optind; i < argc; ++i) pathList.push_back(argv[i]);
            return true;
        }
        if (found == 1) {
            pathList.push_back(optarg);
            continue;
        }
        const Row* row = found == ':' || found == '?' ? nullptr : rowOf(found);
        if (row != nullptr) {
            if (row->read(optarg, given)) continue;
            reason = row->refusedBefore + std::string(optarg) + row->refusedAfter;
            return false;
        }
        if (found == ':') {
            if (optopt >= firstLongValue) {
                reason = "option '--" + std::string(longName(optopt)) + "' requires an argument";
            } else {
                reason = "option requires an argument -- '" +
                         std::string(1, static_cast<char>(optopt)) + "'";
            }
        } else if (optopt == 0) {
            reason = unknownLongOption(argv[optind - 1]);
        } else if (optopt >= firstLongValue) {
            reason = "option '--" + std::string(longName(optopt)) + "' doesn't allow an argument";
        } else {
            reason = "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
        }
        return false;
    }
}

const char* CommandLine::helpText() {
    static const std::string text = makeHelp();
    return text.c_str();
}
