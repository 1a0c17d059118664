// The substring finder against a naive search: every method, string length and place, with the
// range cut exactly (in a block of its own, so that a sanitizer sees any byte read past it).
#include "tool/SubstringFinder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

const char* naiveFind(const char* begin, const char* end, const std::string& needle) {
    for (const char* at = begin; at + needle.size() <= end; ++at)
        if (std::memcmp(at, needle.data(), needle.size()) == 0) return at;
    return nullptr;
}

class SubstringFinderMethods : public testing::TestWithParam<SubstringFinder::Method> {};

}  // namespace

TEST_P(SubstringFinderMethods, FindsWhatANaiveSearchFindsAtEveryPlaceAndLength) {
    if (!SubstringFinder::available(GetParam())) GTEST_SKIP() << "not on this processor";
    std::mt19937 random(17);
    // Few distinct bytes, so that first and last bytes match often and the middle decides; a
    // zero byte and bytes above 127 among them.
    const char alphabet[] = {'a', 'b', '\0', '\xc3', '\xa9'};
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = random() % (round % 7 == 0 ? 1000 : 200);
        std::unique_ptr<char[]> bytes(new char[size > 0 ? size : 1]);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = alphabet[random() % 4 + (i % 3 == 0)];
        std::string needle;
        const std::size_t length = 1 + random() % (round % 10 == 0 ? 80 : 6);
        if (size >= length && random() % 2 == 0) {
            // Taken from the range, so that it is found; at its very start and end too.
            const std::size_t at = random() % 3 == 0 ? (random() % 2) * (size - length)
                                                     : random() % (size - length + 1);
            needle.assign(bytes.get() + at, length);
        } else {
            for (std::size_t i = 0; i < length; ++i) needle += alphabet[random() % 2];
        }
        if (needle.find('\0') != std::string::npos) continue;  // strings never hold one
        const SubstringFinder finder(needle.data(), needle.size(), GetParam());
        for (std::size_t from = 0; from <= size && from < 40; from += 1 + from / 4) {
            const char* begin = bytes.get() + from;
            const char* end = bytes.get() + size;
            ASSERT_EQ(finder.find(begin, end), naiveFind(begin, end, needle))
                << testing::PrintToString(std::string(bytes.get(), size)) << " from " << from
                << " for " << testing::PrintToString(needle);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, SubstringFinderMethods,
                         testing::Values(SubstringFinder::Method::best,
                                         SubstringFinder::Method::portable,
                                         SubstringFinder::Method::avx2),
                         [](const testing::TestParamInfo<SubstringFinder::Method>& method) {
                             switch (method.param) {
                                 case SubstringFinder::Method::best:
                                     return "Best";
                                 case SubstringFinder::Method::portable:
                                     return "Portable";
                                 case SubstringFinder::Method::avx2:
                                     break;
                             }
                             return "Avx2";
                         });
