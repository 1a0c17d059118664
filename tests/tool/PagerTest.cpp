// The pager's count of the rows a search's output takes on the terminal.
#include "tool/Pager.h"

#include <gtest/gtest.h>

#include <cstring>

// Rows on a terminal 10 columns wide: what decides whether a search is paged.
TEST(Pager, RowsOfOutput) {
    const struct Case {
        const char* bytes;
        std::size_t rows;  ///< rows ended
        int column;        ///< where the last one stands
    } cases[] = {
        {"", 0, 0},
        {"abc\n", 1, 0},
        {"abc", 0, 3},
        {"\n\n\n", 3, 0},
        {"0123456789\n", 1, 0},         // a full row and its line end: one row
        {"0123456789a\n", 2, 0},        // one more character wraps
        {"\xc3\xa9t\xc3\xa9\n", 1, 0},  // characters, not bytes
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x", 1, 1},
        {"\x1b[1;31mabcdefghij\x1b[0m\n", 1, 0},  // colour takes no room
        {"a\tb", 0, 9},
        {"\t\t\tb", 1, 1},  // the third tab stops at the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        int column = 0;
        bool inEscape = false;
        EXPECT_EQ(Pager::rows(c.bytes, std::strlen(c.bytes), 10, column, inEscape), c.rows);
        EXPECT_EQ(column, c.column);
        EXPECT_FALSE(inEscape);
    }
    // An escape sequence split between two writes.
    int column = 0;
    bool inEscape = false;
    EXPECT_EQ(Pager::rows("ab\x1b[1;3", 7, 10, column, inEscape), 0u);
    EXPECT_TRUE(inEscape);
    EXPECT_EQ(Pager::rows("1mcd\n", 5, 10, column, inEscape), 1u);
    EXPECT_EQ(column, 0);
}
