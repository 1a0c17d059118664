// AsciiFoldFinder: a first-and-last-byte filter that ignores ASCII case, in AVX2 where it runs.
#include "search/AsciiFoldFinder.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PLAYSEARCH_FOLD_FINDER_AVX2 1
#include <immintrin.h>
#endif

namespace {

char small(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<unsigned>(byte - 'A') < 26u ? static_cast<char>(byte + 32) : c;
}

bool letter(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - 'a') < 26u; }

/// Whether the string lies at `at`.
bool matchesAt(const char* at, const std::string& needle) {
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (small(at[i]) != needle[i]) return false;
    return true;
}

const char* findBytes(const char* begin, const char* end, const std::string& needle) {
    const std::size_t length = needle.size();
    for (const char* at = begin; static_cast<std::size_t>(end - at) >= length; ++at)
        if (small(*at) == needle[0] && matchesAt(at, needle)) return at;
    return nullptr;
}

#ifdef PLAYSEARCH_FOLD_FINDER_AVX2

// Compiled for AVX2 alone, so that the rest of the program stays runnable on any x86-64.
__attribute__((target("avx2"))) const char* findAvx2(const char* begin, const char* end,
                                                     const std::string& needle) {
    const std::size_t length = needle.size();
    const std::size_t span = static_cast<std::size_t>(end - begin);
    // A letter matches whichever case it has once its 0x20 bit is set; other bytes as they are.
    // Setting the bit also lets a few other bytes through ('@' for '`'), which the check drops.
    const char firstByte = needle[0];
    const char lastByte = needle[length - 1];
    const __m256i first = _mm256_set1_epi8(firstByte);
    const __m256i last = _mm256_set1_epi8(lastByte);
    const __m256i firstBit = _mm256_set1_epi8(letter(firstByte) ? 0x20 : 0);
    const __m256i lastBit = _mm256_set1_epi8(letter(lastByte) ? 0x20 : 0);
    std::size_t at = 0;
    for (; at + length + 31 <= span; at += 32) {
        __builtin_prefetch(begin + at + 4096);
        const __m256i heads = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at));
        const __m256i tails =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + length - 1));
        auto candidates = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(heads, firstBit), first),
                             _mm256_cmpeq_epi8(_mm256_or_si256(tails, lastBit), last))));
        while (candidates != 0) {
            const char* place = begin + at + static_cast<unsigned>(__builtin_ctz(candidates));
            if (matchesAt(place, needle)) return place;
            candidates &= candidates - 1;
        }
    }
    return findBytes(begin + at, end, needle);
}

#endif

}  // namespace

AsciiFoldFinder::AsciiFoldFinder(const char* text, std::size_t length)
    : needle(text, length), vector(false) {
    for (char& c : needle) c = small(c);
#ifdef PLAYSEARCH_FOLD_FINDER_AVX2
    vector = __builtin_cpu_supports("avx2");
#endif
}

const char* AsciiFoldFinder::find(const char* begin, const char* end) const {
    if (static_cast<std::size_t>(end - begin) < needle.size()) return nullptr;
#ifdef PLAYSEARCH_FOLD_FINDER_AVX2
    if (vector) return findAvx2(begin, end, needle);
#endif
    return findBytes(begin, end, needle);
}
