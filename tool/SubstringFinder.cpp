// SubstringFinder: a first-and-last-byte filter in AVX2, chosen at run time; memmem elsewhere.
#include "tool/SubstringFinder.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PLAYSEARCH_FINDER_AVX2 1
#include <immintrin.h>
#endif

namespace {

const char* findPortable(const char* begin, const char* end, const char* needle,
                         std::size_t length) {
    const std::size_t span = static_cast<std::size_t>(end - begin);
    if (length == 1) return static_cast<const char*>(std::memchr(begin, needle[0], span));
    return static_cast<const char*>(memmem(begin, span, needle, length));
}

#ifdef PLAYSEARCH_FINDER_AVX2

/// Whether the string starts at `at`, its first and last bytes known to match.
inline bool middleMatches(const char* at, const char* needle, std::size_t length) {
    return length <= 2 || std::memcmp(at + 1, needle + 1, length - 2) == 0;
}

// Compiled for AVX2 alone, so that the rest of the program stays runnable on any x86-64; only
// called where the processor has it.
__attribute__((target("avx2"))) const char* findAvx2(const char* begin, const char* end,
                                                     const char* needle, std::size_t length) {
    const std::size_t span = static_cast<std::size_t>(end - begin);
    // One byte: the C library's memchr is vectorised already.
    if (length == 1) return static_cast<const char*>(std::memchr(begin, needle[0], span));
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[length - 1]);
    std::size_t at = 0;
    // A step tests the 32 places from `at`: it reads 32 bytes there and 32 bytes length - 1
    // further on, all of them inside the range, since the bytes past its end may belong to no
    // one (released room, another block).
    for (; at + length + 31 <= span; at += 32) {
        // The ranges are chunks spread over the heap, and the processor's own prefetching stops
        // at the end of each page: asking a page ahead keeps the loads coming (about a fifth of
        // the time of an absent string over 400 plays). A prefetch reads nothing, so asking
        // past the range is harmless.
        __builtin_prefetch(begin + at + 4096);
        const __m256i heads = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at));
        const __m256i tails =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + length - 1));
        auto candidates = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(heads, first), _mm256_cmpeq_epi8(tails, last))));
        while (candidates != 0) {
            const char* place = begin + at + static_cast<unsigned>(__builtin_ctz(candidates));
            if (middleMatches(place, needle, length)) return place;
            candidates &= candidates - 1;
        }
    }
    // Fewer than 32 places are left.
    for (; at + length <= span; ++at) {
        const char* place = begin + at;
        if (place[0] == needle[0] && place[length - 1] == needle[length - 1] &&
            middleMatches(place, needle, length)) {
            return place;
        }
    }
    return nullptr;
}

bool processorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

SubstringFinder::SubstringFinder(const char* needle, std::size_t length, Method method)
    : needle(needle), length(length), scan(findPortable) {
#ifdef PLAYSEARCH_FINDER_AVX2
    if (method != Method::portable && processorHasAvx2()) scan = findAvx2;
#else
    static_cast<void>(method);
#endif
}

bool SubstringFinder::available(Method method) {
#ifdef PLAYSEARCH_FINDER_AVX2
    if (method == Method::avx2) return processorHasAvx2();
#else
    if (method == Method::avx2) return false;
#endif
    return true;
}
