// The built program at a terminal: line editing and history when both standard input and
// output are terminals, and the plain reading of every other kind of input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TerminalTool.h"
#include "ToolProcess.h"

namespace {

const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
const double patience = 30;  // generous: the run may be under a sanitizer on a busy machine

const std::string left = "\x1b[D";
const std::string home = "\x1b[H";
const std::string end = "\x1b[F";
const std::string up = "\x1b[A";

/// Types each line once the editor waits for it; the last one ends the session.
void typeLines(TerminalTool& tool, const std::vector<std::string>& lines) {
    std::size_t typedAt = 0;  // the output seen when the last keys went in
    for (const std::string& keys : lines) {
        // A prompt after those keys: the one before them may still end the output while the
        // tool reads them, and keys typed then would come in while it is busy.
        ASSERT_TRUE(tool.waitFor(prompt, patience, typedAt)) << "no prompt; so far:\n"
                                                             << tool.output();
        ASSERT_TRUE(tool.waitForEditor(patience)) << "no editor waiting for keys";
        typedAt = tool.output().size();
        tool.type(keys);
    }
}

/// What the program writes to a pipe for the same search strings.
std::string pipedOutput(const std::vector<std::string>& arguments, const std::string& input) {
    return runTool(PLAYSEARCH_FIXTURES_DIR, arguments, input).standardOutput;
}

/// The reports of one search, as a pipe gets them between two prompts.
std::string reportOf(const std::vector<std::string>& arguments, const std::string& search) {
    const std::string piped = pipedOutput(arguments, search + "\n");
    if (piped.size() < 2 * prompt.size()) return "(no report: " + piped + ")";
    return piped.substr(prompt.size(), piped.size() - 2 * prompt.size());
}

}  // namespace

// A machine without pseudo-terminals (a bare chroot) skips these tests, unless the run says
// they are required, as CI does.
class TerminalSession : public testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (TerminalTool::available(reason)) return;
        if (std::getenv("PLAYSEARCH_REQUIRE_TERMINAL") != nullptr)
            FAIL() << "no pseudo-terminal: " << reason;
        GTEST_SKIP() << "no pseudo-terminal on this machine: " << reason;
    }
};

// The recalled search gives the same report as the typed one, and the terminal shows exactly
// what a pipe would get, with each line's echo after its prompt.
TEST_F(TerminalSession, UpRecallsTheLastSearch) {
    const std::vector<std::string> plays = {"alpha.xml", "beta.xml"};
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, plays);
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"wind\r", up + "\r", "\r"});
    EXPECT_EQ(tool.wait(patience), 0);

    const std::string piped = pipedOutput(plays, "wind\n");
    ASSERT_EQ(piped.compare(0, prompt.size(), prompt), 0);
    const std::string report = piped.substr(prompt.size(), piped.size() - 2 * prompt.size());
    ASSERT_NE(report.find("FOUND OCCURANCE number 5:"), std::string::npos);
    EXPECT_EQ(tool.output(),
              prompt + "wind\n" + report + prompt + "wind\n" + report + prompt + "\n");
}

// Each row: keys typed for the first search, and the one line it must find.
TEST_F(TerminalSession, EditingKeysShapeTheSearchString) {
    struct Case {
        const char* name;
        std::string keys;
        std::string line;
    } cases[] = {
        {"left arrow over UTF-8",
         "caf\xc3\xa9"
         "door" +
             left + left + left + left + " ",
         "A na\xc3\xafve wind blew through the caf\xc3\xa9 door."},
        {"Home and End", "ndy" + home + "wi" + end + " line",
         "No speaker stands above this windy line."},
        {"Ctrl-A and Ctrl-E",
         "ock\x01"
         "a cl\x05"
         " and",
         "Wind me a clock and set it by the sun."},
        {"backspace", "sunn\x7f.", "Wind me a clock and set it by the sun."},
        {"tab is text", "Rope\tfour", "Rope\tfour coils"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml", "beta.xml", "tabs.xml"});
        ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
        typeLines(tool, {c.keys + "\r", "\r"});
        EXPECT_EQ(tool.wait(patience), 0);
        const std::string& seen = tool.output();
        EXPECT_NE(seen.find("FOUND OCCURANCE number 1:"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("FOUND OCCURANCE number 2:"), std::string::npos) << seen;
        EXPECT_NE(seen.find(": " + c.line + "\n"), std::string::npos) << seen;
    }
}

// Bytes that are not part of a UTF-8 character reach the search string as they were typed, as
// they would from a pipe, also when edited around; a line of one such byte is not empty.
TEST_F(TerminalSession, BytesThatAreNotUtf8AreSearchedAsTyped) {
    const std::vector<std::string> plays = {"alpha.xml", "beta.xml"};
    struct Case {
        const char* name;
        std::string keys;
        std::string search;  // the same string written to a pipe
    } cases[] = {
        {"a Latin-1 byte", "caf\xe9", "caf\xe9"},
        {"a lone lead byte", "\xc3", "\xc3"},
        {"a byte that never starts a character", "wind\xff", "wind\xff"},
        {"a lead byte cut short", "w\xe2\x80ind", "w\xe2\x80ind"},
        // A C1 control, which the editor would take for a key that deletes the word before it.
        {"a control character of two bytes", "wind\xc2\x88", "wind\xc2\x88"},
        // A continuation byte, then its lead byte typed before it: together they are the
        // character again, and find it.
        {"bytes that become a character", "caf\xa9" + left + "\xc3" + end + " door",
         "caf\xc3\xa9 door"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, plays);
        ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
        typeLines(tool, {c.keys + "\r", "\r"});
        EXPECT_EQ(tool.wait(patience), 0);
        const std::string& seen = tool.output();
        const std::string tail = "\n" + reportOf(plays, c.search) + prompt + "\n";
        ASSERT_GE(seen.size(), tail.size()) << seen;
        EXPECT_EQ(seen.substr(seen.size() - tail.size()), tail) << seen;
        EXPECT_EQ(seen.rfind(prompt), seen.find(prompt, prompt.size())) << "not two prompts";
    }
}

// A line feed typed quoted stays in the line, so that a LINE holding a line break can be found;
// the comma before it alone would find other lines too.
TEST_F(TerminalSession, QuotedLineFeedStaysInTheLine) {
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml", "crlf.xml"});
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {",\x16\nsplit\r", "\r"});
    EXPECT_EQ(tool.wait(patience), 0);
    const std::string& seen = tool.output();
    EXPECT_NE(seen.find("FOUND OCCURANCE number 1:"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("FOUND OCCURANCE number 2:"), std::string::npos) << seen;
    EXPECT_NE(seen.find(": A wind from Windows,\nsplit across two lines.\n"), std::string::npos)
        << seen;
    EXPECT_EQ(seen.rfind(prompt), seen.find(prompt, prompt.size())) << "not two prompts";
}

// Keys that come in one burst, as a paste or a terminal that ends lines with CR LF sends them:
// CR LF is one line end, as on a pipe, while a CR or an LF alone still ends a line, and a line
// end of either kind on an empty line still ends the session.
TEST_F(TerminalSession, CarriageReturnLineFeedIsOneLineEnd) {
    const std::vector<std::string> plays = {"alpha.xml"};
    struct Case {
        const char* name;
        std::string keys;
        std::vector<std::string> searches;
        bool endsItself;  // else Return ends the session once the last search is shown
    } cases[] = {
        {"CR LF between lines", "wind\r\nclock\r", {"wind", "clock"}, false},
        {"CR LF, then CR LF alone", "wind\r\n\r\n", {"wind"}, true},
        {"LF, then LF alone", "clock\n\n", {"clock"}, true},
        {"CR, then CR alone", "clock\r\r", {"clock"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shown = prompt;
        for (const std::string& search : c.searches)
            shown += search + "\n" + reportOf(plays, search) + prompt;
        TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, plays);
        ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
        typeLines(tool, {c.keys});
        if (!c.endsItself) {
            ASSERT_TRUE(tool.waitFor(shown, patience)) << tool.output();
            typeLines(tool, {"\r"});
        }
        EXPECT_EQ(tool.wait(patience), 0);
        EXPECT_EQ(tool.output(), shown + "\n");
    }
}

namespace {

/// A folder of its own for a test, removed with it.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        char name[] = "/tmp/playsearch-terminal-XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~ScratchFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// One speech of `count` lines, "wind 0" to "wind count-1": reports far beyond a terminal.
void writeManyLines(const std::filesystem::path& path, int count) {
    std::string play = "<PLAY><ACT><SCENE><SPEECH>";
    for (int i = 0; i < count; ++i) play += "<LINE>wind " + std::to_string(i) + "</LINE>";
    play += "</SPEECH></SCENE></ACT></PLAY>\n";
    std::ofstream(path) << play;
}

}  // namespace

// A Return typed while the tool is still busy with a search reaches it as an LF (the terminal
// turns it into one between two reads): no CR LF pair, so it ends the session as ever.
TEST_F(TerminalSession, ReturnTypedDuringASearchStillEndsTheSession) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    // Reports far beyond what the terminal holds, so the tool waits between two reads until
    // they are read.
    writeManyLines(folder.path / "many.xml", 5000);
    TerminalTool tool(folder.path.string(), {"many.xml"});
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"wind\r"});
    ASSERT_TRUE(tool.waitForAnywhere("FOUND OCCURANCE number 1:\n", patience));
    tool.type("\r");
    EXPECT_EQ(tool.wait(patience), 0);
    const std::string& seen = tool.output();
    EXPECT_NE(seen.find("FOUND OCCURANCE number 5000:\n"), std::string::npos);
    EXPECT_EQ(seen.rfind(prompt), seen.find(prompt, prompt.size())) << "a third prompt";
    EXPECT_EQ(seen.substr(seen.size() - prompt.size() - 1), prompt + "\n");
}

// A terminal that goes away while a line is typed fails the read: the tool says so and exits
// with 1, and what was typed so far is not searched.
TEST_F(TerminalSession, HangUpWhileTypingIsAReadError) {
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml"});
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"wind"});
    ASSERT_TRUE(tool.waitFor(prompt + "wind", patience)) << tool.output();
    tool.hangUp();
    EXPECT_EQ(tool.wait(patience), 1);
    EXPECT_EQ(tool.output().find("FOUND"), std::string::npos) << tool.output();
    const std::string errors = tool.errors();
    EXPECT_NE(errors.find("playsearch: read error: Input/output error\n"), std::string::npos)
        << errors;
}

TEST_F(TerminalSession, CtrlDOnAnEmptyLineEndsLikeTheEndOfInput) {
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml"});
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"wind\r", "\x04"});
    EXPECT_EQ(tool.wait(patience), 0);
    const std::string& seen = tool.output();
    EXPECT_NE(seen.find("FOUND OCCURANCE number 4:"), std::string::npos) << seen;
    EXPECT_EQ(seen.rfind(prompt), seen.find(prompt, prompt.size())) << "a third prompt:\n" << seen;
}

// With only one side on the terminal, the keys reach the search string as the bytes they are:
// the arrows edit nothing, so the string matches no line.
TEST_F(TerminalSession, NoEditingUnlessBothAreTerminals) {
    const std::string keys = "wnd" + left + left + "i";
    {
        SCOPED_TRACE("input from a pipe");
        TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml"}, TerminalTool::Pipe::input);
        ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
        ASSERT_TRUE(tool.waitFor(prompt, patience));
        tool.type(keys + "\n\n");
        EXPECT_EQ(tool.wait(patience), 0);
        EXPECT_EQ(tool.output(), prompt + prompt);
    }
    {
        SCOPED_TRACE("output to a pipe");
        TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml"}, TerminalTool::Pipe::output);
        ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
        ASSERT_TRUE(tool.waitFor(prompt, patience));
        tool.type(keys + "\r");
        ASSERT_TRUE(tool.waitFor(prompt + prompt, patience)) << tool.output();
        tool.type("\r");
        EXPECT_EQ(tool.wait(patience), 0);
        EXPECT_EQ(tool.output(), prompt + prompt);
    }
}

// With JSON on the output, a person at a terminal is asked on standard error, so that the output
// holds JSON alone.
TEST_F(TerminalSession, JsonAsksOnStandardError) {
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"--json", "alpha.xml"}, TerminalTool::Pipe::output);
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    const auto errorsEndWith = [&](const std::string& text) {
        for (int waited = 0; waited < patience * 100; ++waited) {
            const std::string errors = tool.errors();
            if (errors.size() >= text.size() &&
                errors.compare(errors.size() - text.size(), text.size(), text) == 0)
                return true;
            usleep(10000);
        }
        return false;
    };
    ASSERT_TRUE(errorsEndWith(prompt)) << tool.errors();
    tool.type("clock\r");
    ASSERT_TRUE(errorsEndWith(prompt + prompt)) << tool.errors();
    tool.type("\r");
    EXPECT_EQ(tool.wait(patience), 0);
    EXPECT_EQ(tool.errors(), "Parsing file : alpha.xml\n" + prompt + prompt);
    EXPECT_EQ(tool.output().rfind("{\"search\":\"clock\",\"number\":1,", 0), 0u) << tool.output();
    EXPECT_EQ(std::count(tool.output().begin(), tool.output().end(), '\n'), 1) << tool.output();
}

// Ctrl-C at the prompt drops what was typed and asks again, also on an empty line; the next
// line is searched as typed, and the session goes on.
TEST_F(TerminalSession, CtrlCAtThePromptDropsTheLine) {
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml"});
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"wi"});
    ASSERT_TRUE(tool.waitFor(prompt + "wi", patience)) << tool.output();
    tool.interrupt();
    ASSERT_TRUE(tool.waitFor(prompt + "wi" + prompt, patience)) << tool.output();
    ASSERT_TRUE(tool.waitForEditor(patience));
    tool.interrupt();
    ASSERT_TRUE(tool.waitFor(prompt + "wi" + prompt + prompt, patience)) << tool.output();
    ASSERT_TRUE(tool.waitForEditor(patience));
    tool.type("clock\r");
    ASSERT_TRUE(tool.waitFor(reportOf({"alpha.xml"}, "clock") + prompt, patience)) << tool.output();
    ASSERT_TRUE(tool.waitForEditor(patience));
    tool.type("\r");
    EXPECT_EQ(tool.wait(patience), 0);
    EXPECT_EQ(tool.output(), prompt + "wi" + prompt + prompt + "clock\n" +
                                 reportOf({"alpha.xml"}, "clock") + prompt + "\n");
    EXPECT_EQ(tool.errors(), "Parsing file : alpha.xml\n");
}

// Ctrl-C while the reports of a long search are written stops it at the next report: what was
// shown stays whole, the tool says so and asks again, and the plays are still there.
TEST_F(TerminalSession, CtrlCDuringASearchStopsIt) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    writeManyLines(folder.path / "many.xml", 5000);
    TerminalTool tool(folder.path.string(), {"--pager=never", "many.xml"}, TerminalTool::Pipe::none,
                      {}, true);
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"wind\r"});
    // The tool waits with a full terminal until this reads on: the Ctrl-C comes mid-search.
    ASSERT_TRUE(tool.waitForAnywhere("FOUND OCCURANCE number 1:\n", patience));
    tool.interrupt();
    ASSERT_TRUE(tool.waitForAnywhere("(search stopped)\n", patience)) << tool.output();
    const std::size_t stoppedAt = tool.output().find("(search stopped)\n");
    ASSERT_TRUE(tool.waitFor(prompt, patience, stoppedAt)) << tool.output().substr(stoppedAt);
    ASSERT_TRUE(tool.waitForEditor(patience));
    tool.type("wind 4999\r");
    ASSERT_TRUE(tool.waitForAnywhere("1 line found in 1 play\n", patience));
    ASSERT_TRUE(tool.waitForEditor(patience));
    tool.type("\r");
    EXPECT_EQ(tool.wait(patience), 0);

    // The terminal itself shows the key typed, wherever the output stands.
    std::string seen = tool.output();
    for (std::size_t at; (at = seen.find("^C")) != std::string::npos;) seen.erase(at, 2);
    const std::string stopped = seen.substr(0, seen.find("(search stopped)\n"));
    EXPECT_EQ(stopped.find("FOUND OCCURANCE number 5000:"), std::string::npos);
    EXPECT_EQ(stopped.find("lines found"), std::string::npos);
    // The last report before the message is whole: its five rows and the empty line.
    const std::size_t last = stopped.rfind("FOUND OCCURANCE number ");
    ASSERT_NE(last, std::string::npos);
    const int number = std::atoi(stopped.c_str() + last + 23);
    EXPECT_EQ(stopped.substr(last),
              "FOUND OCCURANCE number " + std::to_string(number) +
                  ":\n PLAY 1: (not found)\n ACT 1: (not found)\n SCENE 1: (not found)\n"
                  " SPEECH 1: (not found)\n LINE " +
                  std::to_string(number) + ": wind " + std::to_string(number - 1) + "\n\n");
    EXPECT_NE(seen.find("wind 4999\nFOUND OCCURANCE number 1:\n", stopped.size()),
              std::string::npos);
}

// A search whose reports take more rows than the terminal has (24) goes through the pager,
// which gets the very bytes a pipe would, and the prompt follows when it ends; one that fits is
// written as ever. The stand-in pager keeps what it got and says that it ran.
TEST_F(TerminalSession, LongReportsGoThroughThePager) {
    const std::vector<std::string> plays = {"alpha.xml", "beta.xml"};
    const std::string longSearch = "wind";  // five reports, 35 rows
    const std::string shortSearch = "clock";
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::filesystem::path got = folder.path / "got";
    const std::filesystem::path script = folder.path / "pager";
    std::ofstream(script) << "#!/bin/sh\ncat > '" << got.string() << "'\necho paged\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string shell = "cat > '" + got.string() + "' && echo paged";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string pager;  // PAGER
        std::string search;
        bool paged;
    } cases[] = {
        {"long, a pager program", {}, script.string(), longSearch, true},
        {"long, a shell command", {"--pager=auto"}, shell, longSearch, true},
        {"short", {}, script.string(), shortSearch, false},
        {"short, always", {"--pager=always"}, script.string(), shortSearch, true},
        {"long, never", {"--pager=never"}, script.string(), longSearch, false},
        {"a pager that cannot start", {}, (folder.path / "none").string(), longSearch, false},
    };
    // A memory checker runs the program's children itself, and cannot tell it that one failed
    // to start: there the pager that cannot start is not tried.
    const bool launched = std::getenv("PLAYSEARCH_TEST_LAUNCHER") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (launched && c.pager == (folder.path / "none").string()) continue;
        std::filesystem::remove(got);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), plays.begin(), plays.end());
        TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, arguments, TerminalTool::Pipe::none,
                          {"PAGER=" + c.pager});
        ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
        typeLines(tool, {c.search + "\r", "\r"});
        EXPECT_EQ(tool.wait(patience), 0);
        const std::string report = reportOf(plays, c.search);
        if (c.paged) {
            EXPECT_EQ(tool.output(), prompt + c.search + "\npaged\n" + prompt + "\n");
            EXPECT_EQ(fileText(got), report);
        } else {
            EXPECT_EQ(tool.output(), prompt + c.search + "\n" + report + prompt + "\n");
            EXPECT_FALSE(std::filesystem::exists(got));
        }
    }
}

// With standard error on the terminal, each search ends with its summary there; a script that
// reads standard error from a file or a pipe gets no such line (the other tests).
TEST_F(TerminalSession, SummaryAfterEachSearch) {
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml", "beta.xml"}, TerminalTool::Pipe::none,
                      {}, true);
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"clock\r", "no such words\r", "wind\r", "\r"});
    EXPECT_EQ(tool.wait(patience), 0);
    const std::string& seen = tool.output();
    EXPECT_NE(seen.find(reportOf({"alpha.xml", "beta.xml"}, "clock") + "1 line found in 1 play\n" +
                        prompt),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("no such words\nno line found\n" + prompt), std::string::npos) << seen;
    EXPECT_NE(seen.find("\n5 lines found in 2 plays\n" + prompt), std::string::npos) << seen;
}

// A file that loaded but holds no play says so when a person can see it, also without
// --warnings; a pipe gets the bytes it always did (the end-to-end cases).
TEST_F(TerminalSession, FileWithoutAPlaySaysSoAtATerminal) {
    TerminalTool tool(PLAYSEARCH_FIXTURES_DIR, {"book.xml", "alpha.xml"}, TerminalTool::Pipe::none,
                      {}, true);
    ASSERT_TRUE(tool.started()) << "no pseudo-terminal";
    typeLines(tool, {"\r"});
    EXPECT_EQ(tool.wait(patience), 0);
    EXPECT_EQ(tool.output(),
              "Parsing file : book.xml\nplaysearch: no play in book.xml (its top element is "
              "BOOK)\nParsing file : alpha.xml\n" +
                  prompt + "\n");
}
