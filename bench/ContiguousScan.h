// ContiguousScan: the search floors over line texts laid back to back in one buffer, each ending
// in its zero byte: one memmem pass, one pass of a plain AVX2 first-and-last-byte filter, and one
// of the same filter on the string's two bytes that are rarest in the buffer itself (counted
// there, so the floor knows the text better than any fixed table can). Written apart from the
// tool's own finder, so that the floor does not inherit its faults.
#ifndef PLAYSEARCH_BENCH_CONTIGUOUSSCAN_H
#define PLAYSEARCH_BENCH_CONTIGUOUSSCAN_H

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PLAYSEARCH_BENCH_AVX2 1
#include <immintrin.h>
#endif

namespace floorscan {

inline const char* memmemFind(const char* begin, const char* end, const char* needle,
                              std::size_t length) {
    return static_cast<const char*>(
        memmem(begin, static_cast<std::size_t>(end - begin), needle, length));
}

#ifdef PLAYSEARCH_BENCH_AVX2
__attribute__((target("avx2"))) inline const char* vectorFind(const char* begin, const char* end,
                                                              const char* needle,
                                                              std::size_t length) {
    const std::size_t span = static_cast<std::size_t>(end - begin);
    if (span < length) return nullptr;
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[length - 1]);
    std::size_t at = 0;
    for (; at + length + 31 <= span; at += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at));
        const __m256i b =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + length - 1));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const std::size_t place = at + static_cast<unsigned>(__builtin_ctz(mask));
            if (std::memcmp(begin + place, needle, length) == 0) return begin + place;
            mask &= mask - 1;
        }
    }
    return memmemFind(begin + at, end, needle, length);
}

/// The filter on the bytes at `first` and `second` (first < second < length) of the string.
__attribute__((target("avx2"))) inline const char* pairFind(const char* begin, const char* end,
                                                            const char* needle, std::size_t length,
                                                            std::size_t first, std::size_t second) {
    const std::size_t span = static_cast<std::size_t>(end - begin);
    if (span < length) return nullptr;
    const __m256i a = _mm256_set1_epi8(needle[first]);
    const __m256i b = _mm256_set1_epi8(needle[second]);
    std::size_t at = 0;
    for (; at + length + 31 <= span; at += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + first));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + second));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(y, b))));
        while (mask != 0) {
            const std::size_t place = at + static_cast<unsigned>(__builtin_ctz(mask));
            if (std::memcmp(begin + place, needle, length) == 0) return begin + place;
            mask &= mask - 1;
        }
    }
    return memmemFind(begin + at, end, needle, length);
}

inline bool vectorAvailable() { return __builtin_cpu_supports("avx2"); }
#else
inline const char* pairFind(const char* begin, const char* end, const char* needle,
                            std::size_t length, std::size_t, std::size_t) {
    return memmemFind(begin, end, needle, length);
}
inline const char* vectorFind(const char* begin, const char* end, const char* needle,
                              std::size_t length) {
    return memmemFind(begin, end, needle, length);
}
inline bool vectorAvailable() { return false; }
#endif

/// How often each byte value occurs in `buffer`.
inline std::vector<std::size_t> byteCounts(const char* buffer, std::size_t size) {
    std::vector<std::size_t> counts(256, 0);
    for (std::size_t i = 0; i < size; ++i) ++counts[static_cast<unsigned char>(buffer[i])];
    return counts;
}

/// The two places of the string (`first` < `second`) whose bytes are least often in the text
/// that `counts` (from byteCounts) were taken of; a string of one byte gets 0 and 0.
inline void rarestPair(const std::vector<std::size_t>& counts, const char* needle,
                       std::size_t length, std::size_t& first, std::size_t& second) {
    const auto count = [&](std::size_t at) {
        return counts[static_cast<unsigned char>(needle[at])];
    };
    first = 0;
    for (std::size_t at = 1; at < length; ++at)
        if (count(at) < count(first)) first = at;
    second = first == 0 ? length - 1 : 0;
    for (std::size_t at = 0; at < length; ++at)
        if (at != first && count(at) < count(second)) second = at;
    if (second < first) std::swap(first, second);
}

/// Lines of `buffer` (texts back to back, each ending in its zero byte) that hold the string,
/// each counted once: after a hit the pass goes on at the next line.
template <typename Find>
int countLines(const char* buffer, std::size_t size, const char* needle, std::size_t length,
               Find find) {
    int lines = 0;
    const char* end = buffer + size;
    for (const char* at = buffer; (at = find(at, end, needle, length)) != nullptr;) {
        ++lines;
        at = static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(end - at)));
        if (at == nullptr) break;
        ++at;
    }
    return lines;
}

}  // namespace floorscan

#endif
