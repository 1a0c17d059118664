// Reading search strings (line ends, long lines, zero bytes, the end of input), matching whole
// strings, and what a failed read or write does to the session.
#include "tool/SearchSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plays/DocumentBuilder.h"
#include "search/MatchOptions.h"
#include "search/Search.h"
#include "support/ElementScript.h"
#include "support/FailingOutput.h"
#include "tool/LineSource.h"
#include "xml/XmlStreamParser.h"

namespace {

/// Every search string read from `input` until readSearchString gives false.
std::vector<std::string> readAll(const std::string& input, std::string* prompts = nullptr) {
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    CapturedStream out;
    SearchSession session(nullptr, 0, in, out.get());
    std::vector<std::string> strings;
    while (session.readSearchString())
        strings.emplace_back(session.searchString(), session.searchLength());
    EXPECT_EQ(session.ending(), SearchSession::Ending::finished);
    std::fclose(in);
    if (prompts != nullptr) *prompts = out.contents();
    return strings;
}

using Strings = std::vector<std::string>;

/// Hands out its pieces, then the end of input; a piece that ends in a line feed ends its line.
class ScriptedLines final : public LineSource {
public:
    explicit ScriptedLines(Strings pieces) : pieces(std::move(pieces)) {}
    bool readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                   int& readError) override {
        readError = 0;
        if (next == pieces.size()) return false;
        const std::string& piece = pieces[next++];
        lineEnded = !piece.empty() && piece.back() == '\n';
        bytes = piece.data();
        length = piece.size() - (lineEnded ? 1 : 0);
        return true;
    }

private:
    Strings pieces;
    std::size_t next = 0;
};

}  // namespace

TEST(SearchSessionInput, LinesAndTheirEnds) {
    const std::string x1999(1999, 'x');
    const std::string x4096(4096, 'x');
    const std::string x5000(5000, 'x');
    const std::string zero(1, '\0');
    struct Case {
        std::string input;
        Strings expected;
    } cases[] = {
        {"", {}},
        {"\n", {}},
        {"wind\nrain\n", {"wind", "rain"}},
        {"wind\n\nrain\n", {"wind"}},                        // an empty line ends the search
        {"wind", {"wind"}},                                  // last line without a line feed
        {" \n  trailing  \n", {" ", "  trailing  "}},        // spaces are part of the string
        {"wind\r\nrain\r\n\r\nlost\r\n", {"wind", "rain"}},  // CR LF: the CR is dropped
        {"\r\n", {}},
        {"cr\rinside\r\n", {"cr\rinside"}},
        {"cr at end\r", {"cr at end\r"}},                  // no line feed follows it
        {x1999 + "yyy\nnext\n", {x1999 + "yyy", "next"}},  // long lines are kept whole
        {x5000 + "\r\n" + x5000 + "\n", {x5000, x5000}},
        // A zero byte matches nothing, so the string keeps no more than the bytes up to it.
        {std::string("ab\0cd\nef\n", 9), {std::string("ab\0", 3), "ef"}},
        {std::string("ab\0\0cd\r\nef\n", 11), {std::string("ab\0", 3), "ef"}},
        {std::string("\0ab\nef\n", 7), {}},  // a zero byte first ends the search
        // Zero bytes past the first few kilobytes of a line, and a line feed right after them.
        {x4096 + zero + "cd\nef\n", {x4096 + zero, "ef"}},
        {x5000 + zero + "\nef\n", {x5000 + zero, "ef"}},
        {x5000 + "\n" + zero + "ef\n", {x5000}},
        {"caf\xc3\xa9\n", {"caf\xc3\xa9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.input), c.expected) << testing::PrintToString(c.input);
}

TEST(SearchSessionInput, PromptPrecedesEveryReadIncludingTheLast) {
    std::string prompts;
    readAll("a\nb\n", &prompts);
    const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
    EXPECT_EQ(prompts, prompt + prompt + prompt);
}

// A zero byte that starts a line ends the search where it stands: not one byte more is read, so
// an endless stream of zero bytes ends it as well.
TEST(SearchSessionInput, ZeroByteFirstStopsTheReading) {
    std::FILE* in = std::tmpfile();
    std::fwrite("wind\n\0more\n", 1, 11, in);
    std::rewind(in);
    CapturedStream out;
    SearchSession session(nullptr, 0, in, out.get());
    EXPECT_TRUE(session.readSearchString());
    EXPECT_FALSE(session.readSearchString());
    EXPECT_EQ(session.ending(), SearchSession::Ending::finished);
    EXPECT_EQ(std::ftell(in), 6L);
    std::fclose(in);
}

TEST(SearchSessionInput, LongInputWithoutLineFeedIsOneSearch) {
    const Strings got = readAll(std::string(1 << 20, 'z'));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::string(1 << 20, 'z'));
}

namespace {

/// A document whose lines are `lines`, one speech of one scene of one act.
class OneSpeech {
public:
    explicit OneSpeech(const std::vector<std::string>& lines) : builder(nullptr) {
        std::string xml = "<PLAY><ACT><SCENE><SPEECH>";
        for (const std::string& line : lines) xml += "<LINE>" + line + "</LINE>";
        xml += "</SPEECH></SCENE></ACT></PLAY>";
        XmlStreamParser parser(&builder, true);
        char* errorText = nullptr;
        EXPECT_TRUE(
            parser.parse(xml.data(), static_cast<int>(xml.size()), true, errorText, nullptr));
        delete[] errorText;
    }
    const DocumentBuilder* const* slots() const { return &document; }

private:
    DocumentBuilder builder;
    const DocumentBuilder* document = &builder;
};

std::FILE* inputOf(const std::string& text) {
    std::FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    return in;
}

}  // namespace

TEST(SearchSessionMatch, WholeStringOrNothing) {
    const std::string a1999(1999, 'a');
    const OneSpeech play({a1999 + "X", "the wind is high", "x"});
    struct Case {
        std::string search;
        int hits;
    } cases[] = {
        {a1999 + "X", 1},
        {a1999 + "Y", 0},  // the first 1999 bytes alone would match
        {a1999 + "XX", 0},
        {"wind", 1},
        {std::string("wi\0nd", 5), 0},  // no text holds a zero byte
        {std::string("x\0", 2), 0},
        {"x", 1},
    };
    for (const Case& c : cases) {
        CapturedStream out;
        SearchSession session(play.slots(), 1, nullptr, out.get());
        EXPECT_EQ(session.search(c.search.data(), c.search.size()), c.hits)
            << testing::PrintToString(c.search.substr(0, 12)) << " of " << c.search.size();
    }
}

TEST(SearchSessionMatch, EmptyStringFindsNothing) {
    const OneSpeech play({"the wind is high", "x"});
    // On the heap, so that a read before the string is caught by the sanitizers.
    const std::unique_ptr<char[]> empty(new char[1]{'\0'});
    CapturedStream out;
    SearchSession session(play.slots(), 1, nullptr, out.get());
    EXPECT_EQ(session.search(empty.get(), 0), 0);
    EXPECT_EQ(session.searchLineByLine(empty.get(), 0), 0);
    EXPECT_EQ(out.contents(), "");
}

TEST(SearchSessionFailure, WriteErrorAtThePromptStopsBeforeReading) {
    FailingOutput out(0);
    std::FILE* in = inputOf("wind\n");
    SearchSession session(nullptr, 0, in, out.get());
    EXPECT_EQ(session.run(), SearchSession::Ending::writeFailed);
    EXPECT_EQ(session.errorNumber(), ENOSPC);
    EXPECT_EQ(std::ftell(in), 0);
    std::fclose(in);
}

TEST(SearchSessionFailure, WriteErrorInAReportStopsTheSearchAtOnce) {
    const OneSpeech play(std::vector<std::string>(100, "wind"));
    // Room for the prompt and a little of the first report.
    FailingOutput out(80);
    std::FILE* in = inputOf("wind\nwind\n");
    SearchSession session(play.slots(), 1, in, out.get());
    EXPECT_EQ(session.run(), SearchSession::Ending::writeFailed);
    EXPECT_EQ(session.errorNumber(), ENOSPC);
    // The rest of the failed report may still be tried, a few writes; all hundred would be
    // well over a thousand.
    EXPECT_LT(out.writesAfterFailure, 20) << "went on past the report that failed";
    EXPECT_EQ(std::ftell(in), 5) << "read on after the failure";
    std::fclose(in);
}

TEST(SearchSessionFailure, ReadErrorIsNotTheEndOfInput) {
    std::FILE* in = std::fopen("/dev/null", "w");  // reading it fails
    ASSERT_NE(in, nullptr);
    CapturedStream out;
    SearchSession session(nullptr, 0, in, out.get());
    EXPECT_FALSE(session.readSearchString());
    EXPECT_EQ(session.ending(), SearchSession::Ending::readFailed);
    EXPECT_EQ(session.errorNumber(), EBADF);
    std::fclose(in);
}

// Lines from a source obey the same rules as lines from the stream, the session still writes
// every prompt, and the stream is left unread.
TEST(SearchSessionInput, LinesFromASourceFollowTheStreamRules) {
    const std::string x1999(1999, 'x');
    struct Case {
        Strings lines;
        Strings expected;
    } cases[] = {
        {{}, {}},
        {{"wind\n", "rain"}, {"wind", "rain"}},  // with or without the line feed
        {{"wind\r\n", "\r\n", "lost\n"}, {"wind"}},
        {{x1999 + "yyy\n", "next\n"}, {x1999 + "yyy", "next"}},  // long lines are kept whole
        {{std::string("ab\0cd\n", 6), std::string("\0x\n", 3), "lost\n"}, {std::string("ab\0", 3)}},
        // A line in several pieces, one of them empty; its CR LF split across two.
        {{"wi", "", "nd\r", "\n", "rain\n"}, {"wind", "rain"}},
        {{"ab", std::string("\0cd", 3), "ef\n", "next\n"}, {std::string("ab\0", 3), "next"}},
        {{"", std::string("\0", 1), "lost\n"}, {}},  // a zero byte first, after an empty piece
    };
    for (const Case& c : cases) {
        std::FILE* in = std::tmpfile();
        std::fputs("from the stream\n", in);
        std::rewind(in);
        CapturedStream out;
        SearchSession session(nullptr, 0, in, out.get());
        ScriptedLines source(c.lines);
        session.setLineSource(&source);
        Strings got;
        while (session.readSearchString())
            got.emplace_back(session.searchString(), session.searchLength());
        EXPECT_EQ(got, c.expected) << testing::PrintToString(c.lines);
        EXPECT_EQ(session.ending(), SearchSession::Ending::finished);
        const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
        std::string prompts;
        for (std::size_t i = 0; i <= got.size(); ++i) prompts += prompt;
        EXPECT_EQ(out.contents(), prompts);
        EXPECT_EQ(std::ftell(in), 0L);
        std::fclose(in);
    }
}

TEST(SearchSessionFailure, ReadErrorFromASourceIsReported) {
    /// Fails its first read as a broken terminal would.
    class BrokenLines final : public LineSource {
    public:
        bool readPiece(const char*&, std::size_t&, bool&, int& readError) override {
            readError = EIO;
            return false;
        }
    } source;
    CapturedStream out;
    SearchSession session(nullptr, 0, nullptr, out.get());
    session.setLineSource(&source);
    EXPECT_EQ(session.run(), SearchSession::Ending::readFailed);
    EXPECT_EQ(session.errorNumber(), EIO);
}

// A search made before the run is the one its string is searched with: made here under other
// options than the session's, it finds what they find. A prepared search whose string is passed
// over is dropped; a string searched again makes its own.
TEST(SearchSessionMatch, PreparedSearchIsTakenByItsString) {
    const OneSpeech play({"WIND", "rain"});
    MatchOptions folded;
    folded.ignoreCase = true;
    std::string error;
    CapturedStream out;
    SearchSession session(play.slots(), 1, nullptr, out.get());
    session.addPrepared(Search::create("sun", 3, folded, error));
    session.addPrepared(Search::create("wind", 4, folded, error));
    EXPECT_EQ(session.search("wind", 4), 1);
    EXPECT_EQ(session.search("wind", 4), 0);
    // The line as a file of strings hands it over, and as the session keeps it.
    const std::string line = "wind\r";
    EXPECT_EQ(SearchSession::searchedLength(line.data(), line.size()), 4u);
    EXPECT_EQ(SearchSession::searchedLength("a\0b\r", 4), 2u);
}
