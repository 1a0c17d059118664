// Reading search strings: line ends, overlong lines, zero bytes and the end of input.
#include "tool/SearchSession.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/ElementScript.h"
#include "tool/LineSource.h"

namespace {

/// Every search string read from `input` until readSearchString gives false.
std::vector<std::string> readAll(const std::string& input, std::string* prompts = nullptr) {
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    CapturedStream out;
    SearchSession session(nullptr, 0, in, out.get());
    std::vector<std::string> strings;
    char buffer[SearchSession::bufferSize];
    while (session.readSearchString(buffer)) strings.emplace_back(buffer);
    std::fclose(in);
    if (prompts != nullptr) *prompts = out.contents();
    return strings;
}

using Strings = std::vector<std::string>;

/// Hands out its lines, then the end of input.
class ScriptedLines : public LineSource {
public:
    explicit ScriptedLines(Strings lines) : lines(std::move(lines)) {}
    bool readLine(const char*& line, int& length, int& readError) override {
        readError = 0;
        if (next == lines.size()) return false;
        line = lines[next].data();
        length = static_cast<int>(lines[next].size());
        ++next;
        return true;
    }

private:
    Strings lines;
    std::size_t next = 0;
};

}  // namespace

TEST(SearchSessionInput, LinesAndTheirEnds) {
    const std::string x1999(1999, 'x');
    const std::string x1998(1998, 'x');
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
        {"cr at end\r", {"cr at end\r"}},          // no line feed follows it
        {x1999 + "yyy\nnext\n", {x1999, "next"}},  // rest of an overlong line dropped
        {x1999 + "\nnext\n", {x1999, "next"}},
        {x1998 + "\r\n", {x1998}},
        {x1999 + "\r\n", {x1999}},
        {std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},  // a zero byte ends the string
        {std::string("\0ab\nef\n", 7), {}},              // ... and an empty one the search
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

TEST(SearchSessionInput, LongInputWithoutLineFeedIsOneSearch) {
    const Strings got = readAll(std::string(1 << 20, 'z'));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::string(1999, 'z'));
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
        {{x1999 + "yyy\n", "next\n"}, {x1999, "next"}},
        {{std::string("ab\0cd\n", 6), std::string("\0x\n", 3), "lost\n"}, {"ab"}},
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
        char buffer[SearchSession::bufferSize];
        while (session.readSearchString(buffer)) got.emplace_back(buffer);
        EXPECT_EQ(got, c.expected) << testing::PrintToString(c.lines);
        const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
        std::string prompts;
        for (std::size_t i = 0; i <= got.size(); ++i) prompts += prompt;
        EXPECT_EQ(out.contents(), prompts);
        EXPECT_EQ(std::ftell(in), 0L);
        std::fclose(in);
    }
}
