// JsonText: strings and numbers as JSON text.
#ifndef PLAYSEARCH_TOOL_REPORT_JSONTEXT_H
#define PLAYSEARCH_TOOL_REPORT_JSONTEXT_H

#include <cstddef>
#include <string>

/// Appends JSON values to a string being built. Escaping is the JSON library's: `\"`, `\\`,
/// `\b`, `\f`, `\n`, `\r`, `\t`, other bytes below 0x20 as `\u00xx` in lower-case hex, the rest
/// as its bytes.
class JsonText {
public:
    /// The `size` bytes of a document's `text` (UTF-8, as the parser gives it) as a JSON string;
    /// `null` for none.
    static void appendString(std::string& out, const char* text, std::size_t size);
    /// Bytes that may be any (a search string, a path): each maximal invalid UTF-8 sequence is
    /// written as U+FFFD, so that the JSON is valid whatever they hold.
    static void appendBytes(std::string& out, const char* text, std::size_t size);
    /// Zero-terminated bytes that may be any, as appendBytes; `null` for none.
    static void appendBytes(std::string& out, const char* text);
    /// A zero-terminated text as a JSON string; `null` for none.
    static void appendString(std::string& out, const char* text);
    static void appendNumber(std::string& out, long long number);

private:
    /// Through the library, invalid UTF-8 replaced.
    static void appendEscaped(std::string& out, const char* text, std::size_t size);
};

#endif
