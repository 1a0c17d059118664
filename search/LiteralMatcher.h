// LiteralMatcher: a string found as it is, byte for byte.
#ifndef PLAYSEARCH_SEARCH_LITERALMATCHER_H
#define PLAYSEARCH_SEARCH_LITERALMATCHER_H

#include <cstddef>
#include <string>

#include "search/AsciiFoldFinder.h"
#include "search/Matcher.h"
#include "search/SubstringFinder.h"

/// The bytes of one string (no zero byte among them, at least one), found with the
/// SubstringFinder, or with `asciiAnyCase` the AsciiFoldFinder (a case-folded string, over
/// folded text or over text that is all ASCII); with `word`, an occurrence that is not a whole
/// word is passed over and the next one tried, so "dear ear" is found for "ear". Keeps a copy
/// of the string.
class LiteralMatcher final : public Matcher {
public:
    LiteralMatcher(const char* needle, std::size_t length, bool word, bool asciiAnyCase = false)
        : needle(needle, length),
          finder(this->needle.data(), length),
          anyCaseFinder(needle, length),
          word(word),
          anyCase(asciiAnyCase) {}

    bool find(const char* begin, const char* end, const char* from, const char*& matchBegin,
              const char*& matchEnd) const override;
    std::size_t shortest() const override { return finder.size(); }

private:
    std::string needle;
    SubstringFinder finder;
    AsciiFoldFinder anyCaseFinder;
    bool word;
    bool anyCase;
};

#endif
