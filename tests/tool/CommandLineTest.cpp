// The command line: options anywhere before `--`, paths in their order, and a reason for every
// argument that is refused.
#include "tool/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one parse leaves behind, in a form that outlives the argument vector: paths and searches
// are copied into strings, so a test can compare them after parse has returned.
struct Parsed {
    bool accepted = false;
    CommandLine::Options options;
    std::vector<std::string> paths;
    /// The searches, each as e:TEXT or f:PATH, space-separated: copied while argv lives.
    std::string searches;
    std::string reason;
};

// Takes the arguments by value because it adds a program name in front and hands out writable
// pointers into the strings. Options and paths are copied out whether or not the line was
// accepted, so a test has to look at `accepted` before it relies on them.
Parsed parse(std::vector<std::string> arguments) {
    // Stands in for argv[0], which is the program's name and not an argument. It has to go in
    // before any pointer is taken, since an insert moves the strings.
    arguments.insert(arguments.begin(), "playsearch");
    std::vector<char*> argv;
    // The loop variable must be a reference, or the pointers would lead to a temporary copy. An
    // empty argument works too: &argument[0] is then its terminating null, so "" arrives as an
    // empty C string.
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    // argv ends with a null pointer as it does in main. The count passed below comes from
    // `arguments`, so it leaves this entry out.
    argv.push_back(nullptr);
    // A new object for each call, so that no option set by one table row is still set in the next.
    CommandLine commandLine;
    Parsed parsed;
    parsed.accepted =
        commandLine.parse(static_cast<int>(arguments.size()), argv.data(), parsed.reason);
    parsed.options = commandLine.options();
    for (const char* path : commandLine.paths()) parsed.paths.emplace_back(path);
    for (const CommandLine::Options::Search& search : parsed.options.searches) {
        // The prefix records which kind of search it was and the order is kept: `-e wind -f -`
        // becomes "e:wind f:-". The separating space is left out before the first one, so no
        // searches at all give "".
        parsed.searches += std::string(parsed.searches.empty() ? "" : " ") +
                           (search.file ? "f:" : "e:") + search.text;
    }
    parsed.options.searches.clear();  // its pointers go with argv
    return parsed;
}

using Request = CommandLine::Request;

}  // namespace

// Repeated options follow two rules here. For a value such as the number of jobs the last one
// counts, so `-j 2 -j 3` gives 3; for the request the first one counts, so `--version --help`
// gives version. Rows without a jobs option expect the default of 1, and a line without paths is
// accepted.
TEST(CommandLine, AcceptedLinesGiveOptionsAndPathsInOrder) {
    const struct Case {
        std::vector<std::string> arguments;
        Request request;
        int jobs;
        std::vector<std::string> paths;
    } cases[] = {
        {{}, Request::search, 1, {}},
        {{"a.xml", "b.xml", "a.xml"}, Request::search, 1, {"a.xml", "b.xml", "a.xml"}},
        {{"a.xml", "-j", "4", "b.xml"}, Request::search, 4, {"a.xml", "b.xml"}},
        {{"-j4", "a.xml"}, Request::search, 4, {"a.xml"}},
        {{"a.xml", "--jobs=0"}, Request::search, 0, {"a.xml"}},
        {{"--jobs", "1024", "a.xml"}, Request::search, 1024, {"a.xml"}},
        {{"--jo=3"}, Request::search, 3, {}},              // a prefix that names one option
        {{"-j", "2", "-j", "3"}, Request::search, 3, {}},  // the last one counts
        // `--` ends the options; `-` alone and ./-x are paths anywhere.
        {{"a.xml", "--", "--help", "-j", "-"}, Request::search, 1, {"a.xml", "--help", "-j", "-"}},
        {{"-", "./--help", "./-j"}, Request::search, 1, {"-", "./--help", "./-j"}},
        {{"a.xml", "--help", "b.xml"}, Request::help, 1, {"a.xml", "b.xml"}},
        {{"--version", "--help"}, Request::version, 1, {}},
        {{"--help", "--version"}, Request::help, 1, {}},
        {{"--vers", "-j", "2"}, Request::version, 2, {}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) line += " " + argument;
        SCOPED_TRACE(line);
        const Parsed parsed = parse(c.arguments);
        // ASSERT leaves the whole test at the first refused row, as the values below would mean
        // nothing; the checks after it use EXPECT and let the later rows run.
        ASSERT_TRUE(parsed.accepted) << parsed.reason;
        EXPECT_EQ(parsed.options.request, c.request);
        EXPECT_EQ(parsed.options.jobs, c.jobs);
        EXPECT_EQ(parsed.paths, c.paths);
    }
}

// The jobs rows sit just outside the range, -1 and 1025, while 0 and 1024 are accepted in the
// table above. A shortened option is reported by its full name, as `--v=1` shows, but `--ignore`
// could be either --ignore-case or --ignore-accents and so names neither.
TEST(CommandLine, RefusedLinesSayWhy) {
    const struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"a.xml", "-x"}, "invalid option -- 'x'"},
        {{"-jx"}, "invalid number of jobs 'x' (0 to 1024; 0 for every core)"},
        {{"-j", "-1"}, "invalid number of jobs '-1' (0 to 1024; 0 for every core)"},
        {{"-j", ""}, "invalid number of jobs '' (0 to 1024; 0 for every core)"},
        {{"-j", "4x"}, "invalid number of jobs '4x' (0 to 1024; 0 for every core)"},
        {{"-j", " 4"}, "invalid number of jobs ' 4' (0 to 1024; 0 for every core)"},
        {{"-j", "1025"}, "invalid number of jobs '1025' (0 to 1024; 0 for every core)"},
        {{"--jobs=99999999999999999999"},
         "invalid number of jobs '99999999999999999999' (0 to 1024; 0 for every core)"},
        {{"a.xml", "-j"}, "option requires an argument -- 'j'"},
        {{"a.xml", "--jobs"}, "option '--jobs' requires an argument"},
        {{"--no-such=1", "a.xml"}, "unrecognized option '--no-such=1'"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--v=1"}, "option '--version' doesn't allow an argument"},
        {{"a.xml", "-s"}, "option requires an argument -- 's'"},
        {{"--speaker"}, "option '--speaker' requires an argument"},
        {{"--word=yes"}, "option '--word' doesn't allow an argument"},
        {{"--ignore"}, "option '--ignore' is ambiguous"},
        // Refused even after --help: the whole line is checked first.
        {{"--help", "-y"}, "invalid option -- 'y'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Parsed parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.accepted);
        // The whole text is compared, so a change of wording or punctuation in a message has to be
        // made in this table too.
        EXPECT_EQ(parsed.reason, c.reason);
    }
}

// The output options: the searches in their order, the forms and their values.
TEST(CommandLine, OutputOptions) {
    using Colour = OutputOptions::Colour;
    // A context of -1 means that none was asked for, which keeps it apart from an explicit 0.
    // Colour is `never` without the option and `automatic` when the option has no value. A word
    // after -e is its text even if it looks like an option, so `-e -j -e --` is two searches and
    // `--` ends nothing there.
    const struct Case {
        std::vector<std::string> arguments;
        std::string searches;  // as Parsed has them
        bool json, count;
        int context;
        Colour colour;
        std::vector<std::string> paths;
    } cases[] = {
        {{"a.xml"}, "", false, false, -1, Colour::never, {"a.xml"}},
        {{"-e", "wind", "a.xml", "--search=the sea", "-f", "-", "--search-file", "w.txt", "-ex"},
         "e:wind e:the sea f:- f:w.txt e:x",
         false,
         false,
         -1,
         Colour::never,
         {"a.xml"}},
        {{"-e", "-j", "-e", "--"}, "e:-j e:--", false, false, -1, Colour::never, {}},
        {{"--json", "-c", "a.xml"}, "", true, true, -1, Colour::never, {"a.xml"}},
        {{"--count"}, "", false, true, -1, Colour::never, {}},
        {{"-C", "2"}, "", false, false, 2, Colour::never, {}},
        {{"--context=0", "-C5"}, "", false, false, 5, Colour::never, {}},
        {{"--color"}, "", false, false, -1, Colour::automatic, {}},
        {{"--colour=always"}, "", false, false, -1, Colour::always, {}},
        {{"--col=never", "--color=auto"}, "", false, false, -1, Colour::automatic, {}},
        // Its value only after `=`: a word after it is a path.
        {{"--color", "always"}, "", false, false, -1, Colour::automatic, {"always"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) line += " " + argument;
        SCOPED_TRACE(line);
        const Parsed parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.accepted) << parsed.reason;
        const OutputOptions& output = parsed.options.output;
        EXPECT_EQ(parsed.searches, c.searches);
        // The flag has to be true exactly when the row expects a search. The expected text can
        // serve as the test for that, since even a search for an empty string would leave its "e:"
        // prefix.
        EXPECT_EQ(output.stringsGiven, !c.searches.empty());
        EXPECT_EQ(output.json, c.json);
        EXPECT_EQ(output.count, c.count);
        EXPECT_EQ(output.context, c.context);
        EXPECT_EQ(output.colour, c.colour);
        EXPECT_EQ(parsed.paths, c.paths);
    }
    // `--co` is ambiguous because --count and --context begin with it as well as the colour
    // option. The longer `--col` is accepted in the table above although it fits both --color and
    // --colour, so those two spellings must count as one option.
    const struct Refused {
        std::vector<std::string> arguments;
        std::string reason;
    } refused[] = {
        {{"-e"}, "option requires an argument -- 'e'"},
        {{"--search-file"}, "option '--search-file' requires an argument"},
        {{"-C", "x"}, "invalid context length 'x' (a number of lines, 0 or more)"},
        {{"-C", "-1"}, "invalid context length '-1' (a number of lines, 0 or more)"},
        {{"--color=yes"}, "invalid argument 'yes' for '--color' (never, always or auto)"},
        {{"--json=1"}, "option '--json' doesn't allow an argument"},
        {{"--co"}, "option '--co' is ambiguous"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.reason);
        const Parsed parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.accepted);
        EXPECT_EQ(parsed.reason, c.reason);
    }
}

// With POSIXLY_CORRECT the C library would stop at the first path; ours reads on.
TEST(CommandLine, PosixlyCorrectChangesNothing) {
    // The environment belongs to the whole process, so the variable is set only around the one
    // parse.
    ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
    // The path comes first on purpose: a parser that stopped there would leave jobs at 1 and
    // return "-j", "3" and the rest as paths.
    const Parsed parsed = parse({"a.xml", "-j", "3", "b.xml", "--help"});
    // Comes before the assertions because a failing ASSERT returns at once and would leave the
    // variable set for later tests.
    unsetenv("POSIXLY_CORRECT");
    ASSERT_TRUE(parsed.accepted);
    EXPECT_EQ(parsed.options.jobs, 3);
    EXPECT_EQ(parsed.options.request, Request::help);
    EXPECT_EQ(parsed.paths, (std::vector<std::string>{"a.xml", "b.xml"}));
}

// Short options may share one dash, and one that takes a value ends the group: in `-ws -E` the s
// takes the next argument, so -E becomes a speaker and the regex flag stays off. Speakers add up
// in their order, the empty name included, where a repeated -j replaces the earlier value.
TEST(CommandLine, MatchingOptions) {
    const struct Case {
        std::vector<std::string> arguments;
        std::string flags;  ///< i a w E x(across lines)
        std::vector<std::string> speakers;
        std::vector<std::string> paths;
    } cases[] = {
        {{"a.xml"}, "", {}, {"a.xml"}},
        {{"-i", "a.xml", "-a"}, "ia", {}, {"a.xml"}},
        {{"-iawE", "--across-lines"}, "iawEx", {}, {}},
        {{"--ignore-case", "--ignore-accents", "--word", "--regex"}, "iawE", {}, {}},
        {{"-s", "HAMLET", "--speaker=LADY MACBETH", "-sOPHELIA", "--speaker", ""},
         "",
         {"HAMLET", "LADY MACBETH", "OPHELIA", ""},
         {}},
        {{"--ignore-c", "--across", "--", "-i"}, "ix", {}, {"-i"}},
        {{"-ws", "-E"}, "w", {"-E"}, {}},  // a value may start with -
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.accepted) << parsed.reason;
        const MatchOptions& match = parsed.options.match;
        // The letters are added in a fixed order, not in that of the arguments, so a row has to
        // write its flags as i, a, w, E, x: `-a -i` would still give "ia".
        std::string flags;
        if (match.ignoreCase) flags += 'i';
        if (match.ignoreAccents) flags += 'a';
        if (match.word) flags += 'w';
        if (match.regex) flags += 'E';
        if (match.acrossLines) flags += 'x';
        // The first argument serves as the row's label, so each row needs at least one.
        EXPECT_EQ(flags, c.flags) << c.arguments[0];
        EXPECT_EQ(match.speakers, c.speakers) << c.arguments[0];
        EXPECT_EQ(parsed.paths, c.paths) << c.arguments[0];
    }
}

// The values of -C and --color, each as the option reads it or refuses it.
TEST(CommandLine, OptionValues) {
    // A context too large for an int is cut to INT_MAX, whereas the same digits are refused as a
    // number of jobs. Only plain digits pass: a sign, a space or a trailing letter is refused, and
    // leading zeros are harmless, so 007 is 7. The colour words are matched exactly, in case and
    // length.
    const struct Case {
        std::string argument;
        bool accepted;
        int context;
        OutputOptions::Colour colour;
    } cases[] = {
        {"-C0", true, 0, OutputOptions::Colour::never},
        {"-C007", true, 7, OutputOptions::Colour::never},
        {"--context=99999999999999999999", true, INT_MAX, OutputOptions::Colour::never},
        {"-C+2", false, 0, OutputOptions::Colour::never},
        {"-C2x", false, 0, OutputOptions::Colour::never},
        {"--context= 2", false, 0, OutputOptions::Colour::never},
        {"--context=", false, 0, OutputOptions::Colour::never},
        {"--color=never", true, -1, OutputOptions::Colour::never},
        {"--colour=auto", true, -1, OutputOptions::Colour::automatic},
        {"--color=", false, 0, OutputOptions::Colour::never},
        {"--color=Always", false, 0, OutputOptions::Colour::never},
        {"--color=auto ", false, 0, OutputOptions::Colour::never},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const Parsed parsed = parse({c.argument});
        ASSERT_EQ(parsed.accepted, c.accepted) << parsed.reason;
        // In a refused row the context and colour are only fillers to complete the initialiser, so
        // they must not be compared.
        if (!c.accepted) continue;
        EXPECT_EQ(parsed.options.output.context, c.context);
        EXPECT_EQ(parsed.options.output.colour, c.colour);
    }
}

// --help is made from the options themselves: it names every long option that the parser
// takes, and fits a terminal of 80 columns.
TEST(CommandLine, HelpNamesEveryOptionWithinEightyColumns) {
    const std::string help = CommandLine::helpText();
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;
        for (const char c : line)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
        // The limit is 79, which leaves the last of the 80 columns free.
        EXPECT_LE(columns, 79u) << line;
        // A tab would count as one column above but take up more on a terminal, so the width check
        // holds only without tabs.
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
    }
    // The names are written as the help shows them, with the value's placeholder. This keeps
    // `--search=STRING` from being satisfied by the line for `--search-file=FILE`.
    for (const char* name :
         {"--jobs=N", "--ignore-case", "--ignore-accents", "--word", "--regex", "--speaker=NAME",
          "--across-lines", "--search=STRING", "--search-file=FILE", "--json", "--count",
          "--context=N", "--color[=WHEN]", "--colour[=WHEN]", "--help", "--version"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
        // Each named form is one the parser takes.
        std::string argument = name;
        // Cuts the placeholder off at the first `=` or `[`, so `--color[=WHEN]` becomes `--color`.
        // A name with neither, such as `--word`, stays whole because substr takes npos as its
        // length.
        argument = argument.substr(0, argument.find_first_of("=["));
        // Options that require a value get one they accept: a number for these two, any text for
        // the three below. The colour options stay bare, as their value is optional. A new option
        // with a required value has to be added here as well as to the list.
        if (argument == "--jobs" || argument == "--context") argument += "=1";
        if (argument == "--speaker" || argument == "--search" || argument == "--search-file")
            argument += "=x";
        EXPECT_TRUE(parse({argument}).accepted) << argument;
    }
}
