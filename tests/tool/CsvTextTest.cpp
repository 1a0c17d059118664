// CSV fields: each quoting rule of RFC 4180 once, and the rows they make.
#include "tool/report/CsvText.h"

#include <gtest/gtest.h>

#include <string>

TEST(CsvText, EachQuotingRule) {
    const struct {
        std::string field;
        const char* expected;
    } cases[] = {
        {"plain words", "plain words"},        // nothing to quote, spaces kept
        {"", ""},                              // the empty field
        {"a,b", "\"a,b\""},                    // a comma
        {"say \"ay\"", "\"say \"\"ay\"\"\""},  // a quote, doubled
        {"\"", "\"\"\"\""},                    // a quote alone
        {"one\ntwo", "\"one\ntwo\""},          // a line feed
        {"one\rtwo", "\"one\rtwo\""},          // a carriage return
        {" lead, trail ", "\" lead, trail \""},
        {"été;’tis", "été;’tis"},  // UTF-8 and other punctuation as they are
    };
    for (const auto& c : cases) {
        std::string out;
        CsvText::appendField(out, c.field.data(), c.field.size(), true);
        EXPECT_EQ(out, c.expected) << c.field;
    }
}

TEST(CsvText, RowsOfFieldsEndInCrLf) {
    std::string row;
    CsvText::appendField(row, "x", true);
    CsvText::appendNumber(row, 12);
    CsvText::appendField(row, nullptr);
    CsvText::appendField(row, "a\"b");
    CsvText::endRow(row);
    EXPECT_EQ(row, "x,12,,\"a\"\"b\"\r\n");
}

// A path or a search string need not be UTF-8; the rows must be, as the JSON is.
TEST(CsvText, BytesThatAreNoUtf8AreWrittenAsReplacementCharacters) {
    const std::string replacement = "\xef\xbf\xbd";
    const struct {
        std::string field;
        std::string expected;
    } cases[] = {
        {"plays/été.xml", "plays/été.xml"},
        {"l\xff.xml", "l" + replacement + ".xml"},
        {"\xc3", replacement},                                      // cut at the end
        {"\xc0\xaf", replacement + replacement},                    // overlong
        {"\xed\xa0\x80", replacement + replacement + replacement},  // a surrogate
        {"\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"\xf0\x9f\x8e\xad,\xff", "\"\xf0\x9f\x8e\xad," + replacement + "\""},  // then quoted
    };
    for (const auto& c : cases) {
        std::string out;
        CsvText::appendBytesField(out, c.field.data(), c.field.size(), true);
        EXPECT_EQ(out, c.expected) << c.field;
    }
}
