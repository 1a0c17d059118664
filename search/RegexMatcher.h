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
    /// The first place in [at, end) where one of the literals lies, or none; the range starts
    /// at `begin`.
    const char* nextCandidate(const char* begin, const char* at, const char* end) const;

    std::unique_ptr<re2::RE2> expression;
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
    bool word;
};

#endif
