// CsvText: a field quoted only when it must be.
#include "tool/report/CsvText.h"

#include <cstring>

namespace {

/// The bytes of the well-formed UTF-8 sequence at `at`, of the `left` there, or 0 for none.
std::size_t sequenceLength(const unsigned char* at, std::size_t left) {
    const unsigned lead = at[0];
    if (lead < 0x80) return 1;
    // These defaults are those of a four-byte sequence. The branches narrow low and high for the
    // second byte only, as later bytes may be anything from 0x80 to 0xbf.
    std::size_t length = 4;
    unsigned low = 0x80;
    unsigned high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong form
        if (lead == 0xed) high = 0x9f;  // no surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        if (lead == 0xf0) low = 0x90;   // no overlong form
        if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
    } else {
        // A continuation byte, 0xc0, 0xc1 or a byte above 0xf4 cannot begin a sequence.
        return 0;
    }
    // The length is tested first, so that a sequence cut off by the end of the text is refused
    // before its missing bytes are read.
    if (left < length || at[1] < low || at[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((at[i] & 0xc0) != 0x80) return 0;
    return length;
}

}  // namespace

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
        // The added quote goes before the one in the text: `a"b` becomes `"a""b"`.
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

void CsvText::appendBytesField(std::string& out, const char* text, std::size_t size, bool first) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t at = 0;
    std::size_t length = 0;
    while (at < size && (length = sequenceLength(bytes + at, size - at)) > 0) at += length;
    if (at == size) {
        appendField(out, text, size, first);
        return;
    }
    std::string mended(text, at);
    while (at < size) {
        length = sequenceLength(bytes + at, size - at);
        if (length == 0) {
            mended += "\xef\xbf\xbd";
            // Only one byte is skipped, and the scan tries again at the next. The bytes 61 E2 82
            // 62 give `a`, two U+FFFD and `b`, since neither E2 nor 82 begins a sequence there.
            ++at;
        } else {
            mended.append(text + at, length);
            at += length;
        }
    }
    appendField(out, mended.data(), mended.size(), first);
}
