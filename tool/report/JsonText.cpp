// JsonText: the JSON library escapes, so that its rules are the ones a JSON reader expects.
#include "tool/report/JsonText.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

/// Whether JSON writes every byte of the text as it is: no quote, backslash or control byte.
bool plainText(const char* text, std::size_t size) {
    bool plain = true;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        plain &= byte >= 0x20 && byte != '"' && byte != '\\';
    }
    return plain;
}

}  // namespace

void JsonText::appendString(std::string& out, const char* text, std::size_t size) {
    if (text == nullptr) {
        out += "null";
        return;
    }
    // Most line texts need no escape at all; the library's serializer costs more than the line
    // itself to set up, so it is asked only for a text that needs it.
    if (plainText(text, size)) {
        out += '"';
        out.append(text, size);
        out += '"';
        return;
    }
    appendEscaped(out, text, size);
}

void JsonText::appendBytes(std::string& out, const char* text, std::size_t size) {
    appendEscaped(out, text, size);
}

void JsonText::appendBytes(std::string& out, const char* text) {
    if (text == nullptr) {
        out += "null";
        return;
    }
    appendEscaped(out, text, std::strlen(text));
}

void JsonText::appendEscaped(std::string& out, const char* text, std::size_t size) {
    // One string value kept for the thread, so that escaping a text costs no node of its own.
    thread_local nlohmann::json value = nlohmann::json::string_t();
    value.get_ref<nlohmann::json::string_t&>().assign(text, size);
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonText::appendString(std::string& out, const char* text) {
    appendString(out, text, text != nullptr ? std::strlen(text) : 0);
}

void JsonText::appendNumber(std::string& out, long long number) {
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}
