// RegexMatcher: a regular expression, matched in linear time.
#ifndef PLAYSEARCH_SEARCH_REGEXMATCHER_H
#define PLAYSEARCH_SEARCH_REGEXMATCHER_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "search/AsciiFoldFinder.h"
#include "search/Matcher.h"

namespace re2 {
class RE2;
}
class TextFolder;

/// RE2's syntax and its automata, which never backtrack, so every search is linear in the text.
/// Each unit (a line, or a speech's joined lines) is matched on its own: `^` and `$` are its
/// start and end, and no match leaves it. Where the pattern holds a string that every match
/// must contain (`blood` in `blood(y|ied)?`), or each of its top-level branches one
/// (`love|hate`), a finder looks for those first and only a unit holding one goes to the
/// automaton; other patterns run over every unit. The finders' next places are kept between
/// calls, so that several strings cost one pass each: one thread at a time.
///
/// With -w, each leftmost match in turn is checked for a whole word, and a start whose match is
/// not one is retried one character later. So that a rejected match costs no scan to the end of
/// its unit on every retry, the first match that is no word hands over to a second expression
/// (the pattern after a non-word character and before one or the unit's end), which finds the
/// next start that can give a whole word at all; the pattern itself is then matched at that
/// start alone. From then on that finder takes every unit of the search.
///
/// No match starts or ends inside a UTF-8 character: one that would (an empty match between the
/// bytes of one, or `\C`) is passed over like a match that is no word.
///
/// Folded text (-i, -a) is matched by a folded pattern: its literal characters are folded like
/// the text, and with -i it is compiled case-insensitively, which covers the letters of
/// bracket expressions and escapes (left as written: with -a, `[é]` is still é). So compiled,
/// it also matches text that is all ASCII where it lies, as its folded copy would be matched:
/// the required string is then looked for in any ASCII case.
class RegexMatcher final : public Matcher {
public:
    ~RegexMatcher() override;

    /// The matcher for the `length` bytes of `pattern`, its literal characters folded by
    /// `folder`; none with the engine's reason in `error` when the pattern is bad, or with
    /// `error` empty when memory ran out.
    static std::unique_ptr<RegexMatcher> create(const char* pattern, std::size_t length,
                                                const TextFolder& folder, bool ignoreCase,
                                                bool word, std::string& error);

    bool find(const char* begin, const char* end, const char* from, const char*& matchBegin,
              const char*& matchEnd) const override;
    std::size_t shortest() const override { return 0; }

    /// The pattern with its literal characters folded (for tests).
    static std::string foldedPattern(const char* pattern, std::size_t length,
                                     const TextFolder& folder);
    /// The longest string that every match of `pattern` holds, found in its top level; empty
    /// when there is none or the pattern sets flags of its own (for tests).
    static std::string requiredLiteral(const std::string& pattern);
    /// The required string of each top-level branch, one of which every match holds; none
    /// when a branch has none (for tests).
    static std::vector<std::string> requiredLiterals(const std::string& pattern);

private:
    RegexMatcher(std::unique_ptr<re2::RE2> expression, bool word);
    /// The first acceptable match in the unit that ends at `unitEnd` and starts at or after
    /// `from`; `context` (at most `from`) is where the text given to the engine starts, at the
    /// unit's start or one byte before `from`, so that `^` means the unit's start.
    bool firstInUnit(const char* begin, const char* end, const char* context, const char* from,
                     const char* unitEnd, const char*& matchBegin, const char*& matchEnd) const;
    /// The same for whole words, through the word finder; false with `checked` unset where the
    /// unit holds bytes that are not UTF-8, which the finder's classes do not match.
    bool firstWholeWord(const char* begin, const char* end, const char* context, const char* from,
                        const char* unitEnd, const char*& matchBegin, const char*& matchEnd,
                        bool& checked) const;
    /// The word finder, compiled at the first call; false where it cannot be had.
    bool haveWordFinder() const;
    /// Whether a match is one to hand out: between characters, and a whole word where asked.
    bool acceptable(const char* begin, const char* end, const char* matchBegin,
                    const char* matchEnd) const;
    /// Whether [from, unitEnd) is all UTF-8, remembered while the scan moves forward in a unit.
    bool validUnit(const char* begin, const char* end, const char* from, const char* unitEnd) const;
    /// The first place in [at, end) where one of the literals lies, or none; the range starts
    /// at `begin`.
    const char* nextCandidate(const char* begin, const char* at, const char* end) const;

    std::unique_ptr<re2::RE2> expression;
    /// With -w: the pattern as group 1, after a non-word character and before one or the unit's
    /// end; compiled at the first match that is no word, since most searches never need it.
    /// None until then, or where it does not compile (too large): every start is tried in turn.
    mutable std::unique_ptr<re2::RE2> wordFinder;
    mutable bool wordFinderTried = false;
    std::string foldedSource;  ///< With -w: the pattern compiled, for the word finder.
    bool caseSensitive = true;
    /// None without literals. They are found in any ASCII case: what -i needs over text that is
    /// all ASCII, and only a few more candidates for the automaton to turn down else.
    std::vector<AsciiFoldFinder> literalFinders;
    /// Per finder, its last answer (none: not before `end`) and where that search began, for
    /// the range [cachedBegin, cachedEnd), and the last place asked about.
    mutable std::vector<const char*> nextPlace;
    mutable std::vector<const char*> searchedFrom;
    mutable const char* cachedBegin = nullptr;
    mutable const char* cachedEnd = nullptr;
    mutable const char* lastAsked = nullptr;
    /// The last unit found all UTF-8: the range it lay in, its end, and the scan's last place in
    /// it.
    mutable const char* validBegin = nullptr;
    mutable const char* validEnd = nullptr;
    mutable const char* validUnitEnd = nullptr;
    mutable const char* validFrom = nullptr;
    mutable bool valid = false;
    bool word;
};

#endif
