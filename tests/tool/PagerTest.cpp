// The pager's count of the rows a search's output takes on the terminal.
#include "tool/Pager.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// Output held for a search that fits is written at the search's end; when the terminal fails
// then, the stream fails from then on and its close says so, so that the loss is not a success.
TEST(Pager, HeldOutputThatCannotBeWrittenFailsTheStream) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) GTEST_SKIP() << "no terminal";
    Pager pager(Pager::Mode::automatic, slave, "cat");
    std::FILE* stream = pager.stream();
    ASSERT_NE(stream, nullptr);
    pager.begin();
    std::fputs("one short report\n", stream);
    ASSERT_EQ(std::fflush(stream), 0);
    close(master);  // the terminal hangs up before the search ends
    EXPECT_FALSE(pager.end());
    EXPECT_EQ(std::fputs("\nEnter a search string\n", stream) < 0 || std::fflush(stream) != 0,
              true);
    errno = 0;
    EXPECT_FALSE(pager.close());
    EXPECT_EQ(errno, EIO);
    close(slave);
}
