// SubstringFinder: a filter on the string's two rarest bytes, written once with Highway and
// dispatched at run time to the vectors this processor has; memchr and memmem behind it.
#include "search/SubstringFinder.h"

#include <cstdint>
#include <cstring>

#if defined(PLAYSEARCH_FINDER_OWN_DISPATCH)
#include <cpuid.h>
#endif

#if (defined(__x86_64__) || defined(__i386__)) && !defined(HWY_DISABLED_TARGETS)
// Not the 512-bit targets (every x86 bit below AVX2's): 256 bits a step already scan at the
// memory's speed, and each range's tail, tested place by place, would grow to 63 places.
#define HWY_DISABLED_TARGETS (HWY_AVX2 - 1)
#endif

// This file is compiled once for every target Highway builds (foreach_target.h includes it
// again for each); what is compiled once only stands under HWY_ONCE.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "search/SubstringFinder.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// The order matters: foreach_target.h first.
#include "hwy/cache_control.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace playsearch_finder {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

/// The first place in [begin, end) where the `length` bytes of `needle` lie, at least two of
/// them; candidates are the places where its bytes at `first` and `second` (first < second)
/// both match, a vector of places a step.
const char* findPair(const char* begin, const char* end, const char* needle, std::size_t length,
                     std::size_t first, std::size_t second) {
    const hn::ScalableTag<std::uint8_t> bytes;
    const std::size_t lanes = hn::Lanes(bytes);
    const std::size_t span = static_cast<std::size_t>(end - begin);
    const auto* text = reinterpret_cast<const std::uint8_t*>(begin);
    const auto firstByte = hn::Set(bytes, static_cast<std::uint8_t>(needle[first]));
    const auto secondByte = hn::Set(bytes, static_cast<std::uint8_t>(needle[second]));
    // Candidates that failed, each weighed by how much of the string its comparison may read:
    // past a few dozen to start with and one for every 16 bytes scanned, the filter costs more
    // than it saves, and memmem, whose time is linear whatever the string, takes the rest.
    const std::size_t weight = 1 + length / 64;
    std::size_t failed = 0;
    std::size_t at = 0;
    // A step tests the places from `at`: it reads a vector from `first` and from `second`
    // places further on, all of it inside the range, since the bytes past its end may belong to
    // no one (released room, another block).
    for (; at + length + lanes - 1 <= span; at += lanes) {
        // A range runs over many pages, and the processor's own prefetching stops at the end of
        // each page: asking a page ahead keeps the loads coming. A prefetch
        // reads nothing, so asking past the range is harmless.
        hwy::Prefetch(begin + at + 4096);
        const auto candidates = hn::And(hn::Eq(hn::LoadU(bytes, text + at + first), firstByte),
                                        hn::Eq(hn::LoadU(bytes, text + at + second), secondByte));
        if (hn::AllFalse(bytes, candidates)) continue;
        // One bit a place, in words of 64 places (Highway rounds the bytes it writes up to 8).
        std::uint64_t bits[HWY_MAX_BYTES / 64 > 0 ? HWY_MAX_BYTES / 64 : 1] = {};
        hn::StoreMaskBits(bytes, candidates, reinterpret_cast<std::uint8_t*>(bits));
        for (std::size_t word = 0; word * 64 < lanes; ++word) {
            for (std::uint64_t left = bits[word]; left != 0; left &= left - 1) {
                const char* place =
                    begin + at + 64 * word + static_cast<unsigned>(__builtin_ctzll(left));
                if (std::memcmp(place, needle, length) == 0) return place;
                failed += weight;
            }
        }
        if (failed > 64 + at / 16) {
            // Every place before the next step's has been tested.
            const char* rest = begin + at + lanes;
            return static_cast<const char*>(
                memmem(rest, static_cast<std::size_t>(end - rest), needle, length));
        }
    }
    // Fewer than a vector of places are left.
    for (; at + length <= span; ++at) {
        const char* place = begin + at;
        if (place[first] == needle[first] && place[second] == needle[second] &&
            std::memcmp(place, needle, length) == 0) {
            return place;
        }
    }
    return nullptr;
}

}  // namespace HWY_NAMESPACE
}  // namespace playsearch_finder
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#if !defined(PLAYSEARCH_FINDER_OWN_DISPATCH)
namespace playsearch_finder {
HWY_EXPORT(findPair);
}  // namespace playsearch_finder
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

#if defined(PLAYSEARCH_FINDER_OWN_DISPATCH)

// On x86 the filter's target is chosen here rather than by Highway's library, whose loading
// alone costs every run of the tool some 6 ms (it times its clock at start-up), more than
// loading a small play. The features are those each target is compiled for.
using FindPair = const char* (*)(const char*, const char*, const char*, std::size_t, std::size_t,
                                 std::size_t);

struct CpuFeatures {
    bool ssse3 = false;
    bool sse4 = false;  // SSE4.1, SSE4.2, PCLMUL and AES
    bool avx2 = false;  // AVX, AVX2, BMI, BMI2, FMA and F16C, with the system saving their state
};

CpuFeatures readCpuFeatures() {
    CpuFeatures features;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return features;
    const auto has = [](unsigned word, int bit) { return ((word >> bit) & 1U) != 0; };
    features.ssse3 = has(c, 9);
    features.sse4 = features.ssse3 && has(c, 19) && has(c, 20) && has(c, 1) && has(c, 25);
    const bool avx =
        has(c, 27) && has(c, 28) && has(c, 12) && has(c, 29);  // OSXSAVE, AVX, FMA, F16C
    if (!features.sse4 || !avx) return features;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6U) != 6U) return features;  // the system saves no vector registers
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return features;
    features.avx2 = has(b, 5) && has(b, 3) && has(b, 8);
    return features;
}

/// The best compiled filter this processor runs, or none: without vectors its filter would
/// test one place a step, and memmem is faster.
FindPair chooseFindPair() {
    const CpuFeatures features = readCpuFeatures();
#if HWY_TARGETS & HWY_AVX2
    if (features.avx2) return &playsearch_finder::N_AVX2::findPair;
#endif
#if HWY_TARGETS & HWY_SSE4
    if (features.sse4) return &playsearch_finder::N_SSE4::findPair;
#endif
#if HWY_TARGETS & HWY_SSSE3
    if (features.ssse3) return &playsearch_finder::N_SSSE3::findPair;
#endif
    static_cast<void>(features);
    return nullptr;
}

FindPair vectorFindPair() {
    static const FindPair chosen = chooseFindPair();
    return chosen;
}

bool dispatchesToVectors() { return vectorFindPair() != nullptr; }

#else

/// Whether the target Highway dispatches to has vectors: without any, its filter would test
/// one place a step, and memmem is faster.
bool dispatchesToVectors() {
    const std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    const std::int64_t best = targets & -targets;  // the lowest bit is the best target
    return best != 0 && best != HWY_SCALAR && best != HWY_EMU128;
}

#endif

}  // namespace

SubstringFinder::SubstringFinder(const char* needle, std::size_t length, Method method)
    : needle(needle), length(length), scan(findPortable) {
    if (length >= 2) pickRarestPair(needle, length, first, second);
    if (method == Method::best && dispatchesToVectors()) scan = findVector;
}

const char* SubstringFinder::findPortable(const SubstringFinder& finder, const char* begin,
                                          const char* end) {
    const std::size_t span = static_cast<std::size_t>(end - begin);
    if (finder.length == 1) {
        return static_cast<const char*>(std::memchr(begin, finder.needle[0], span));
    }
    return static_cast<const char*>(memmem(begin, span, finder.needle, finder.length));
}

const char* SubstringFinder::findVector(const SubstringFinder& finder, const char* begin,
                                        const char* end) {
    // One byte: the C library's memchr is vectorised already.
    if (finder.length == 1) return findPortable(finder, begin, end);
#if defined(PLAYSEARCH_FINDER_OWN_DISPATCH)
    return vectorFindPair()(begin, end, finder.needle, finder.length, finder.first, finder.second);
#else
    return HWY_DYNAMIC_DISPATCH(playsearch_finder::findPair)(
        begin, end, finder.needle, finder.length, finder.first, finder.second);
#endif
}

#endif
