// SubstringFinder: a filter on the string's two rarest bytes in AVX2, chosen at run time, with
// memmem behind it; memchr and memmem elsewhere.
#include "tool/SubstringFinder.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PLAYSEARCH_FINDER_AVX2 1
#include <immintrin.h>
#endif

namespace {

/// The bytes of English verse in UTF-8, from the commonest to the rarest, by counting our sample
/// plays and by the usual letter frequencies of English; a byte not listed (control bytes, most
/// of those above 127) is rarer than all of them. Only the order matters, and only roughly: it
/// steers the filter away from bytes that would make most places candidates.
constexpr char commonestFirst[] =
    " etaoinshrdlumwyfcgbp,.vkITAHW'SOMBNLGDEFCRPY\xe2\x80\x99;!?-:\xc3xjqzUKVJQXZ\"()0123456789";

/// How common each byte is: higher is commoner, 0 for the bytes not listed.
struct ByteRanks {
    unsigned char of[256] = {};
};

constexpr ByteRanks rankBytes() {
    ByteRanks ranks;
    constexpr std::size_t listed = sizeof commonestFirst - 1;
    for (std::size_t i = 0; i < listed; ++i) {
        ranks.of[static_cast<unsigned char>(commonestFirst[i])] =
            static_cast<unsigned char>(listed - i);
    }
    return ranks;
}

constexpr ByteRanks byteRanks = rankBytes();

unsigned rankAt(const char* needle, std::size_t at) {
    return byteRanks.of[static_cast<unsigned char>(needle[at])];
}

/// What standing side by side adds to a pair's rank sum: neighbouring bytes of a string tend to
/// be neighbours in text as well ("th", "he"), so a pair apart is worth some commoner bytes.
constexpr unsigned neighbourPenalty = 8;

/// The two places of the string (`first` < `second`) whose bytes, by their ranks summed, are
/// rarest together: the best pair apart, from the rarest byte at least two places before each
/// place, or the best of neighbours, whichever sums lower. Linear in the string's length.
void pickRarestPair(const char* needle, std::size_t length, std::size_t& first,
                    std::size_t& second) {
    first = 0;
    second = 1;
    unsigned best = rankAt(needle, 0) + rankAt(needle, 1) + neighbourPenalty;
    std::size_t rarestBefore = 0;  // of the places up to two before `at`
    for (std::size_t at = 2; at < length; ++at) {
        if (rankAt(needle, at - 2) < rankAt(needle, rarestBefore)) rarestBefore = at - 2;
        const unsigned apart = rankAt(needle, rarestBefore) + rankAt(needle, at);
        const unsigned side = rankAt(needle, at - 1) + rankAt(needle, at) + neighbourPenalty;
        if (apart <= best) {
            best = apart;
            first = rarestBefore;
            second = at;
        }
        if (side < best) {
            best = side;
            first = at - 1;
            second = at;
        }
    }
}

#ifdef PLAYSEARCH_FINDER_AVX2
bool processorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

SubstringFinder::SubstringFinder(const char* needle, std::size_t length, Method method)
    : needle(needle), length(length), scan(findPortable) {
    if (length >= 2) pickRarestPair(needle, length, first, second);
#ifdef PLAYSEARCH_FINDER_AVX2
    if (method == Method::best && processorHasAvx2()) scan = findVector;
#else
    static_cast<void>(method);
#endif
}

const char* SubstringFinder::findPortable(const SubstringFinder& finder, const char* begin,
                                          const char* end) {
    const std::size_t span = static_cast<std::size_t>(end - begin);
    if (finder.length == 1) {
        return static_cast<const char*>(std::memchr(begin, finder.needle[0], span));
    }
    return static_cast<const char*>(memmem(begin, span, finder.needle, finder.length));
}

#ifdef PLAYSEARCH_FINDER_AVX2

// Compiled for AVX2 alone, so that the rest of the program stays runnable on any x86-64; only
// called where the processor has it.
__attribute__((target("avx2"))) const char* SubstringFinder::findVector(
    const SubstringFinder& finder, const char* begin, const char* end) {
    const char* const needle = finder.needle;
    const std::size_t length = finder.length;
    const std::size_t span = static_cast<std::size_t>(end - begin);
    // One byte: the C library's memchr is vectorised already.
    if (length == 1) return static_cast<const char*>(std::memchr(begin, needle[0], span));
    const std::size_t first = finder.first;
    const std::size_t second = finder.second;
    const __m256i firstByte = _mm256_set1_epi8(needle[first]);
    const __m256i secondByte = _mm256_set1_epi8(needle[second]);
    // Candidates that failed, each weighed by how much of the string its comparison may read:
    // past a few dozen to start with and one for every 16 bytes scanned, the filter costs more
    // than it saves, and memmem, whose time is linear whatever the string, takes the rest.
    const std::size_t weight = 1 + length / 64;
    std::size_t failed = 0;
    std::size_t at = 0;
    // A step tests the 32 places from `at`: it reads 32 bytes from `first` and from `second`
    // places further on, all of them inside the range, since the bytes past its end may belong
    // to no one (released room, another block).
    for (; at + length + 31 <= span; at += 32) {
        // The ranges can be chunks spread over the heap, and the processor's own prefetching
        // stops at the end of each page: asking a page ahead keeps the loads coming. A prefetch
        // reads nothing, so asking past the range is harmless.
        __builtin_prefetch(begin + at + 4096);
        const __m256i atFirst =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + first));
        const __m256i atSecond =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + second));
        auto candidates = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
            _mm256_cmpeq_epi8(atFirst, firstByte), _mm256_cmpeq_epi8(atSecond, secondByte))));
        while (candidates != 0) {
            const char* place = begin + at + static_cast<unsigned>(__builtin_ctz(candidates));
            if (std::memcmp(place, needle, length) == 0) return place;
            failed += weight;
            candidates &= candidates - 1;
        }
        if (failed > 64 + at / 16) {
            // Every place before the next step's has been tested.
            const char* rest = begin + at + 32;
            return static_cast<const char*>(
                memmem(rest, static_cast<std::size_t>(end - rest), needle, length));
        }
    }
    // Fewer than 32 places are left.
    for (; at + length <= span; ++at) {
        const char* place = begin + at;
        if (place[first] == needle[first] && place[second] == needle[second] &&
            std::memcmp(place, needle, length) == 0) {
            return place;
        }
    }
    return nullptr;
}

#else

const char* SubstringFinder::findVector(const SubstringFinder& finder, const char* begin,
                                        const char* end) {
    return findPortable(finder, begin, end);
}

#endif
