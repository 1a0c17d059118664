// SubstringFinder: the first occurrence of one string in a range of bytes, as fast as the
// processor allows.
#ifndef PLAYSEARCH_TOOL_SUBSTRINGFINDER_H
#define PLAYSEARCH_TOOL_SUBSTRINGFINDER_H

#include <cstddef>

/// Finds one string, byte for byte, in ranges of bytes. Where the processor has AVX2 (asked at
/// run time, so the default build runs on any x86-64), candidates are the places whose first and
/// last bytes both match, 32 places a step, each confirmed by comparing the bytes between; on
/// other processors the C library's memmem does the work. Keeps the pointer to the string, not a
/// copy.
class SubstringFinder {
public:
    /// How the bytes are compared.
    enum class Method {
        best,      ///< AVX2 where the processor has it, else portable
        portable,  ///< memchr and memmem alone
        avx2,      ///< only where available(avx2)
    };

    /// `length` bytes of `needle`, at least one.
    SubstringFinder(const char* needle, std::size_t length, Method method = Method::best);

    /// Whether this processor (and this build) can run `method`.
    static bool available(Method method);

    /// The first place in [begin, end) where the whole string lies, or none.
    const char* find(const char* begin, const char* end) const {
        if (static_cast<std::size_t>(end - begin) < length) return nullptr;
        return scan(begin, end, needle, length);
    }

    std::size_t size() const { return length; }

private:
    using Scan = const char* (*)(const char* begin, const char* end, const char* needle,
                                 std::size_t length);

    const char* needle;
    std::size_t length;
    Scan scan;
};

#endif
