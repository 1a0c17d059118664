// What a terminal gets after a search: the summary's words.
#include "tool/TerminalSearch.h"

#include <gtest/gtest.h>

#include <string>

// Each count picks its own singular or plural and is grouped in threes from the right: 999 stays
// whole, 3999 becomes "3 999", and 104000 keeps its zeros as "104 000".
TEST(TerminalSearch, SummaryText) {
    const struct Case {
        int lines, plays;
        const char* text;
    } cases[] = {
        {0, 0, "no line found"},
        {1, 1, "1 line found in 1 play"},
        {2, 1, "2 lines found in 1 play"},
        {999, 4, "999 lines found in 4 plays"},
        {3999, 4, "3 999 lines found in 4 plays"},
        {104000, 37, "104 000 lines found in 37 plays"},
        {1000000, 1200, "1 000 000 lines found in 1 200 plays"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalSearch::summaryText(c.lines, c.plays), c.text);
}
