// LiteralMatchSpans: memmem from where the last span ended.
#include "search/LiteralMatchSpans.h"

#include <cstring>

#include "plays/LineElement.h"
#include "search/LineHit.h"

bool LiteralMatchSpans::next(const LineHit& hit, std::size_t from, MatchSpan& span) const {
    if (length == 0 || hit.line == nullptr || hit.line->text() == nullptr) return false;
    // The text ends at its first zero byte, as everywhere a line's text is read.
    const std::size_t size = std::strlen(hit.line->text());
    if (from >= size || size - from < length) return false;
    const void* at = memmem(hit.line->text() + from, size - from, needle, length);
    if (at == nullptr) return false;
    span.begin = static_cast<std::size_t>(static_cast<const char*>(at) - hit.line->text());
    span.end = span.begin + length;
    return true;
}
