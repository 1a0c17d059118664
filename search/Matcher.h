// Matcher: where a search string matches in a stretch of line texts.
#ifndef PLAYSEARCH_SEARCH_MATCHER_H
#define PLAYSEARCH_SEARCH_MATCHER_H

#include <cstddef>
#include <memory>
#include <string>

#include "search/MatchOptions.h"

/// One matcher is chosen for a search string (literal or regular expression, and whether only
/// whole words count) and then asked, range after range, for the next match. A range is one or
/// more units back to back, each ended by a zero byte (a line, or the joined lines of a speech);
/// a match lies inside one unit, and a unit's start and end are its edges for `^`, `$` and whole
/// words. The text it is given is already in the form the options compare (see TextFolder).
class Matcher {
public:
    virtual ~Matcher() = default;

    /// The first match in the range [begin, end) that starts at or after `from` (begin <= from
    /// <= end), as [matchBegin, matchEnd); false when there is none.
    virtual bool find(const char* begin, const char* end, const char* from, const char*& matchBegin,
                      const char*& matchEnd) const = 0;
    /// No match is shorter than this many bytes, so a shorter unit holds none.
    virtual std::size_t shortest() const = 0;

    /// The matcher for `needle` (`length` bytes, in the form the text is searched in) under
    /// `options`. None when the needle is a regular expression that does not compile (`error`
    /// then says why) or the memory could not be had (`error` empty).
    static std::unique_ptr<Matcher> create(const char* needle, std::size_t length,
                                           const MatchOptions& options, std::string& error);

    /// Whether [matchBegin, matchEnd) in the range [begin, end) is a whole word: neither the
    /// character before it nor the one after it is a word character (a Unicode letter, mark or
    /// decimal digit, or `_`); a unit's edges and bytes that are not UTF-8 count as non-word.
    static bool wholeWord(const char* begin, const char* end, const char* matchBegin,
                          const char* matchEnd);
    /// Whether `codePoint` is a word character.
    static bool wordCharacter(int codePoint);
    /// Whether the character that ends just before `at` is a word character; false at `begin`
    /// and after bytes that are not UTF-8.
    static bool wordCharacterBefore(const char* begin, const char* at);
    /// Whether `at` lies inside a UTF-8 character of [begin, end), after its first byte: no match
    /// starts or ends there. A byte that is not part of a UTF-8 character stands alone.
    static bool insideCharacter(const char* begin, const char* end, const char* at);
};

#endif
