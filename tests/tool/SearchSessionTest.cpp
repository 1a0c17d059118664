// Reading search strings: line ends, overlong lines, zero bytes and the end of input.
#include "tool/SearchSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ElementScript.h"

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
