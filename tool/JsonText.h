// JsonText: strings and numbers as JSON text.
#ifndef PLAYSEARCH_TOOL_JSONTEXT_H
#define PLAYSEARCH_TOOL_JSONTEXT_H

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
    /// A search string, which may be any bytes: each maximal invalid UTF-8 sequence is written
    /// as U+FFFD.
    static void appendSearchString(std::string& out, const char* text, std::size_t size);
    /// A zero-terminated text as a JSON string; `null` for none.
    static void appendString(std::string& out, const char* text);
    static void appendNumber(std::string& out, long long number);

private:
    /// Through the library, invalid UTF-8 replaced.
    static void appendEscaped(std::string& out, const char* text, std::size_t size);
};

#endif
