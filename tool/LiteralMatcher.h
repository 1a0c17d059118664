// LiteralMatcher: a string found as it is, byte for byte.
#ifndef PLAYSEARCH_TOOL_LITERALMATCHER_H
#define PLAYSEARCH_TOOL_LITERALMATCHER_H

#include <cstddef>
#include <string>

#include "tool/Matcher.h"
#include "tool/SubstringFinder.h"

/// The bytes of one string (no zero byte among them, at least one), found with the
/// SubstringFinder; with `word`, an occurrence that is not a whole word is passed over and the
/// next one tried, so "dear ear" is found for "ear". Keeps a copy of the string.
class LiteralMatcher final : public Matcher {
public:
    LiteralMatcher(const char* needle, std::size_t length, bool word)
        : needle(needle, length), finder(this->needle.data(), length), word(word) {}

    bool find(const char* begin, const char* end, const char* from, const char*& matchBegin,
              const char*& matchEnd) const override;
    std::size_t shortest() const override { return finder.size(); }

private:
    std::string needle;
    SubstringFinder finder;
    bool word;
};

#endif
