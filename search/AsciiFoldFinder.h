// AsciiFoldFinder: one string found with ASCII letters in any case.
#ifndef PLAYSEARCH_SEARCH_ASCIIFOLDFINDER_H
#define PLAYSEARCH_SEARCH_ASCIIFOLDFINDER_H

#include <cstddef>
#include <string>

/// Finds a string whose ASCII capitals count as small letters, in text whose ASCII letters
/// count in either case; every other byte is compared as it is. Over text that is all ASCII,
/// that is what Unicode case folding does to it, so a folded search string can be looked for
/// in such text where it lies, without a folded copy; over folded text, where no capital is
/// left, it finds what the plain finder finds. Where the processor has AVX2 (asked at run
/// time), candidates are the places whose first and last bytes match, 32 places a step, as in
/// the SubstringFinder; elsewhere a byte loop.
class AsciiFoldFinder {
public:
    /// `length` bytes of `text`, at least one; a copy is kept.
    AsciiFoldFinder(const char* text, std::size_t length);

    /// The first place in [begin, end) where the whole string lies, or none.
    const char* find(const char* begin, const char* end) const;

    std::size_t size() const { return needle.size(); }

private:
    std::string needle;  ///< with its capitals made small
    bool vector;         ///< whether this processor runs the AVX2 filter
};

#endif
