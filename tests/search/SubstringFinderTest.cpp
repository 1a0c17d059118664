// The substring finder against std::search: the portable method and the vector filter on every
// target this processor runs, every string length and place, over random bytes (with the range
// cut exactly, in a block of its own, so that a sanitizer sees any byte read past it) and
// between two pages that cannot be read.
#include "search/SubstringFinder.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

const char* referenceFind(const char* begin, const char* end, const std::string& needle) {
    const char* at = std::search(begin, end, needle.begin(), needle.end());
    return at == end ? nullptr : at;
}

/// A method, and for the vector filter the one target it is dispatched to.
struct Way {
    SubstringFinder::Method method;
    std::int64_t target;  ///< 0 for the portable method
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << (way.target == 0 ? "portable" : hwy::TargetName(way.target));
}

std::vector<Way> everyWay() {
    std::vector<Way> ways = {{SubstringFinder::Method::portable, 0}};
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets())
        ways.push_back({SubstringFinder::Method::best, target});
    return ways;
}

class SubstringFinderMethods : public testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        if (GetParam().target != 0) hwy::SetSupportedTargetsForTest(GetParam().target);
    }
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
    static SubstringFinder finderOf(const std::string& needle) {
        return SubstringFinder(needle.data(), needle.size(), GetParam().method);
    }
};

/// Bytes to draw random texts from: a few common ones, so that candidates come often and the
/// finder gives up its filter; English with a zero byte and bytes above 127; and rare ones.
struct Alphabet {
    const char* name;
    std::string bytes;
};

const Alphabet alphabets[] = {
    {"two common bytes", "ab"},
    {"common bytes and UTF-8", std::string("e e\0t\xc3\xa9", 7)},
    {"verse", "the wind is turning, and TIDE with it.\n"},
    {"rare bytes", "zqxjZ"},
};

}  // namespace

TEST_P(SubstringFinderMethods, FindsWhatStdSearchFindsAtEveryPlaceAndLength) {
    std::mt19937 random(17);
    for (const Alphabet& alphabet : alphabets) {
        const std::string& bytes = alphabet.bytes;
        for (int round = 0; round < 1500; ++round) {
            // Long texts now and then, so that a step of the filter runs long enough to give up.
            const std::size_t size = random() % (round % 7 == 0 ? 3000 : 200);
            std::unique_ptr<char[]> text(new char[size > 0 ? size : 1]);
            for (std::size_t i = 0; i < size; ++i) text[i] = bytes[random() % bytes.size()];
            const std::size_t lengths[] = {1, 2, 3, 4 + random() % 6, 20 + random() % 100};
            const std::size_t length = lengths[random() % 5];
            std::string needle;
            if (size >= length && random() % 2 == 0) {
                // Taken from the text, so that it is found: at its very start and end too.
                const std::size_t at = random() % 3 == 0 ? (random() % 2) * (size - length)
                                                         : random() % (size - length + 1);
                needle.assign(text.get() + at, length);
            } else {
                for (std::size_t i = 0; i < length; ++i) needle += bytes[random() % bytes.size()];
            }
            if (needle.find('\0') != std::string::npos) continue;  // strings never hold one
            const SubstringFinder finder = finderOf(needle);
            // Ranges cut at both ends, down to ones shorter than the string.
            for (std::size_t from = 0; from <= size && from < 40; from += 1 + from / 4) {
                for (std::size_t cut : {std::size_t{0}, std::size_t{1}, size / 2}) {
                    const char* begin = text.get() + from;
                    const char* end = text.get() + std::max(from, size - std::min(cut, size));
                    ASSERT_EQ(finder.find(begin, end), referenceFind(begin, end, needle))
                        << alphabet.name << ": " << testing::PrintToString(std::string(begin, end))
                        << " for " << testing::PrintToString(needle);
                }
            }
        }
    }
}

TEST_P(SubstringFinderMethods, FindsAStringOfCommonBytesWhereverTheFilterGivesUp) {
    // Every place is a candidate that fails, so the filter soon hands over; the string is put
    // at every place before, at and after that point.
    const struct {
        char fill;
        std::string needle;
    } cases[] = {
        {'e', "ee e"}, {'e', "e eeeeeeeee"}, {' ', "  t "}, {'a', std::string(90, 'a') + "t"}};
    for (const auto& c : cases) {
        const SubstringFinder finder = finderOf(c.needle);
        for (std::size_t at = 0; at < 400; ++at) {
            std::string text(600, c.fill);
            text.replace(at, c.needle.size(), c.needle);
            const char* begin = text.data();
            const char* end = begin + text.size();
            ASSERT_EQ(finder.find(begin, end), referenceFind(begin, end, c.needle))
                << testing::PrintToString(c.needle) << " at " << at;
        }
    }
}

TEST_P(SubstringFinderMethods, ReadsNothingOutsideItsRange) {
    // Three pages, the first and the last unreadable: the range fills the middle one exactly.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapping =
        mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    char* const pages = static_cast<char*>(mapping);
    ASSERT_EQ(mprotect(pages, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
    char* const text = pages + page;
    std::mt19937 random(5);
    const char verse[] = "the wind is turning, and the tide with it ";
    for (std::size_t i = 0; i < page; ++i) text[i] = verse[random() % (sizeof verse - 1)];
    const std::string head(text, 40);
    const std::string tail(text + page - 40, 40);
    const std::string strings[] = {
        head.substr(0, 1),
        head.substr(0, 2),
        head.substr(0, 3),
        head,
        tail.substr(39, 1),
        tail.substr(38, 2),
        tail.substr(37, 3),
        tail,
        "e zqz ",
        "quincunx",
        "e e e e e e e e e e e e",
        std::string(2 * page, 'e'),
    };
    for (const std::string& needle : strings) {
        const SubstringFinder finder = finderOf(needle);
        // The whole page, and ranges that end at its end or begin at its start.
        for (std::size_t cut = 0; cut < 70; cut += 3) {
            const std::pair<const char*, const char*> ranges[] = {{text + cut, text + page},
                                                                  {text, text + page - cut}};
            for (const auto& range : ranges) {
                EXPECT_EQ(finder.find(range.first, range.second),
                          referenceFind(range.first, range.second, needle))
                    << testing::PrintToString(needle) << " cut " << cut;
            }
        }
    }
    munmap(mapping, 3 * page);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, SubstringFinderMethods, testing::ValuesIn(everyWay()),
                         [](const testing::TestParamInfo<Way>& way) {
                             return way.param.target == 0
                                        ? std::string("Portable")
                                        : std::string(hwy::TargetName(way.param.target));
                         });
