// SubstringFinder: the first occurrence of one string in a range of bytes, as fast as the
// processor allows.
#ifndef PLAYSEARCH_SEARCH_SUBSTRINGFINDER_H
#define PLAYSEARCH_SEARCH_SUBSTRINGFINDER_H

#include <cstddef>

/// Finds one string, byte for byte, in ranges of bytes. Candidates are the places where the
/// string's two bytes that are rarest in text (by a fixed ranking of byte frequencies) both
/// match, a vector of places a step in the widest vectors this processor has (asked at run time,
/// so the default build runs on any x86-64), each confirmed by comparing the whole string; when
/// candidates keep failing (a string of common bytes only), the rest of the range goes to the C
/// library's memmem, whose time is linear. Without vectors, memchr and memmem do all the work.
/// Reads no byte outside the range it is given. Keeps the pointer to the string, not a copy.
class SubstringFinder {
public:
    /// How the bytes are compared.
    enum class Method {
        best,      ///< the vector filter where the processor has vectors, else portable
        portable,  ///< memchr and memmem alone
    };

    /// `length` bytes of `needle`, at least one.
    SubstringFinder(const char* needle, std::size_t length, Method method = Method::best);

    /// The first place in [begin, end) where the whole string lies, or none.
    const char* find(const char* begin, const char* end) const {
        if (static_cast<std::size_t>(end - begin) < length) return nullptr;
        return scan(*this, begin, end);
    }

    std::size_t size() const { return length; }

private:
    using Scan = const char* (*)(const SubstringFinder& finder, const char* begin, const char* end);

    static const char* findPortable(const SubstringFinder& finder, const char* begin,
                                    const char* end);
    static const char* findVector(const SubstringFinder& finder, const char* begin,
                                  const char* end);

    const char* needle;
    std::size_t length;
    /// Where in the string the two bytes the filter looks for stand, `first` < `second` (both 0
    /// for a string of one byte).
    std::size_t first = 0;
    std::size_t second = 0;
    Scan scan;
};

#endif
