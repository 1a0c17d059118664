// CsvText: fields and rows of comma-separated values, quoted as RFC 4180 says.
#ifndef PLAYSEARCH_TOOL_REPORT_CSVTEXT_H
#define PLAYSEARCH_TOOL_REPORT_CSVTEXT_H

#include <cstddef>
#include <string>

/// Appends CSV to a string being built. A field that holds a comma, a double quote, a carriage
/// return or a line feed is written between double quotes, each double quote in it doubled; any
/// other field as its bytes (UTF-8 stays as it is). Rows end in CR LF.
class CsvText {
public:
    /// The `size` bytes of `text` as one field, after a comma unless it is the row's first.
    static void appendField(std::string& out, const char* text, std::size_t size, bool first);
    /// A zero-terminated text as one field; none is the empty field.
    static void appendField(std::string& out, const char* text, bool first = false);
    /// Bytes that need not be UTF-8 (a path, a search string) as one field: each byte that
    /// begins no well-formed UTF-8 sequence is written as U+FFFD, as JSON writes it, so that the
    /// rows stay UTF-8.
    static void appendBytesField(std::string& out, const char* text, std::size_t size, bool first);
    static void appendNumber(std::string& out, long long number);
    static void endRow(std::string& out) { out += "\r\n"; }
};

#endif
