// CsvText: a field quoted only when it must be.
#include "tool/report/CsvText.h"

#include <cstring>

void CsvText::appendField(std::string& out, const char* text, std::size_t size, bool first) {
    if (!first) out += ',';
    bool quoted = false;
    for (std::size_t i = 0; i < size && !quoted; ++i) {
        const char c = text[i];
        quoted = c == ',' || c == '"' || c == '\r' || c == '\n';
    }
    if (!quoted) {
        out.append(text, size);
        return;
    }
    out += '"';
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '"') out += '"';
        out += text[i];
    }
    out += '"';
}

void CsvText::appendField(std::string& out, const char* text, bool first) {
    appendField(out, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0, first);
}

void CsvText::appendNumber(std::string& out, long long number) {
    out += ',';
    out += std::to_string(number);
}
