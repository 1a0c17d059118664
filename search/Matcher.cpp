// Matcher: the choice of matcher, and what a whole word is.
#include "search/Matcher.h"

#include <utf8proc.h>

#include <new>

#include "search/LiteralMatcher.h"
#include "search/RegexMatcher.h"
#include "search/TextFolder.h"

namespace {

/// The code point that ends just before `at`, not reaching back before `begin`; -1 where the
/// bytes there are not UTF-8.
utf8proc_int32_t codePointBefore(const char* begin, const char* at) {
    const char* start = at - 1;
    while (start > begin && at - start < 4 && (static_cast<unsigned char>(*start) & 0xC0) == 0x80)
        --start;
    utf8proc_int32_t codePoint = -1;
    const utf8proc_ssize_t size =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(start), at - start, &codePoint);
    return size == at - start ? codePoint : -1;
}

utf8proc_int32_t codePointAt(const char* at, const char* end) {
    utf8proc_int32_t codePoint = -1;
    const utf8proc_ssize_t size =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(at), end - at, &codePoint);
    return size < 1 ? -1 : codePoint;
}

}  // namespace

std::unique_ptr<Matcher> Matcher::create(const char* needle, std::size_t length,
                                         const MatchOptions& options, std::string& error) {
    error.clear();
    if (options.regex) {
        const TextFolder folder(options.ignoreCase, options.ignoreAccents);
        return RegexMatcher::create(needle, length, folder, options.ignoreCase, options.word,
                                    error);
    }
    // Folded, the string has no capital left: in any ASCII case it also finds itself in text
    // that is all ASCII, which is then searched where it lies.
    return std::unique_ptr<Matcher>(
        new (std::nothrow) LiteralMatcher(needle, length, options.word, options.ignoreCase));
}

bool Matcher::wordCharacter(int codePoint) {
    if (codePoint < 0x80) {
        return codePoint == '_' || (codePoint >= '0' && codePoint <= '9') ||
               (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z');
    }
    switch (utf8proc_category(codePoint)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND:
            return true;
        default:
            return false;
    }
}

bool Matcher::wordCharacterBefore(const char* begin, const char* at) {
    // A zero byte ends a unit, and 0 is no word character: the edges need no case of their own.
    return at > begin && wordCharacter(codePointBefore(begin, at));
}

bool Matcher::wholeWord(const char* begin, const char* end, const char* matchBegin,
                        const char* matchEnd) {
    if (wordCharacterBefore(begin, matchBegin)) return false;
    return matchEnd >= end || !wordCharacter(codePointAt(matchEnd, end));
}

bool Matcher::insideCharacter(const char* begin, const char* end, const char* at) {
    if (at <= begin || at >= end || (static_cast<unsigned char>(*at) & 0xC0) != 0x80) return false;
    // The lead byte at most three bytes back; the character it starts must reach past `at`.
    const char* lead = at - 1;
    while (lead > begin && at - lead < 3 && (static_cast<unsigned char>(*lead) & 0xC0) == 0x80)
        --lead;
    utf8proc_int32_t codePoint = -1;
    const utf8proc_ssize_t size =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(lead), end - lead, &codePoint);
    return size > at - lead;
}
