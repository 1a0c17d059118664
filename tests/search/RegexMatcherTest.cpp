// RegexMatcher: matches between characters only, and whole words found start by start.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "search/RegexMatcher.h"
#include "search/TextFolder.h"

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

std::unique_ptr<RegexMatcher> compiled(const std::string& pattern, bool word) {
    const TextFolder folder(false, false);
    std::string error;
    std::unique_ptr<RegexMatcher> matcher =
        RegexMatcher::create(pattern.data(), pattern.size(), folder, false, word, error);
    EXPECT_NE(matcher, nullptr) << pattern << ": " << error;
    return matcher;
}

/// Every match in `text`, each looked for from where the last one ended (one byte on after an
/// empty one), as the scans and the spans ask.
Spans allMatches(const RegexMatcher& matcher, const std::string& text) {
    Spans found;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* from = begin;
    const char* matchBegin = nullptr;
    const char* matchEnd = nullptr;
    while (from <= end && matcher.find(begin, end, from, matchBegin, matchEnd)) {
        found.emplace_back(matchBegin - begin, matchEnd - begin);
        from = matchEnd > matchBegin ? matchEnd : matchBegin + 1;
    }
    return found;
}

}  // namespace

TEST(RegexMatcher, MatchesStartAndEndBetweenCharacters) {
    const struct {
        std::string pattern;
        std::string text;
        Spans expected;
    } cases[] = {
        {"\\B", "b\303\266a", {}},                      // böa: only between the two bytes of ö
        {"x*", "\303\251a", {{0, 0}, {2, 2}, {3, 3}}},  // éa
        {"\\C", "\303\251", {}},                        // one byte of a character is no character
        {"\\C\\C", "\303\251ab", {{0, 2}, {2, 4}}},
        {"\\C", "\377a", {{0, 1}, {1, 2}}},         // a byte that is not UTF-8 stands alone
        {"a\\C", "a\360\235\220\200ab", {{5, 7}}},  // after a letter of four bytes
        {"", "\360\235\220\200", {{0, 0}, {4, 4}}},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<RegexMatcher> matcher = compiled(c.pattern, false);
        ASSERT_NE(matcher, nullptr);
        EXPECT_EQ(allMatches(*matcher, c.text), c.expected) << c.pattern << " in " << c.text;
    }
}

TEST(RegexMatcher, WholeWordsAreEachLeftmostMatchInTurn) {
    const std::string bold = "\xF0\x9D\x90\x80";  // U+1D400, a letter of four bytes
    const struct {
        std::string pattern;
        std::string text;
        Spans expected;
    } cases[] = {
        {"a+", "xaaaaaaaa", {}},
        {"a+", "x aaaa", {{2, 6}}},
        // The match a start prefers is the one checked; a longer one there is not tried.
        {"a|ab", "ab", {}},
        {"a|ab", "ab a", {{3, 4}}},
        {"ab|a", "ab", {{0, 2}}},
        {"x*", "\303\251a x", {{4, 5}}},  // éa x
        {"ear", bold + "ear ear", {{8, 11}}},
        {"ear", "ear" + bold + " ear", {{8, 11}}},
        {"\\pL+", bold + "ear", {{0, 7}}},
        {"a", "\377a\377ba", {{1, 2}}},  // bytes that are not UTF-8 are no word
        {"a", "\377ab", {}},
        {"a", std::string("ba\0a", 4), {{3, 4}}},  // a zero byte ends a unit
        {"(?:a )+", "a a a ab", {}},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<RegexMatcher> matcher = compiled(c.pattern, true);
        ASSERT_NE(matcher, nullptr);
        EXPECT_EQ(allMatches(*matcher, c.text), c.expected) << c.pattern << " in " << c.text;
    }
}

TEST(RegexMatcher, WholeWordsAgainstTryingEveryStart) {
    // Pieces whose word-ness is known: letters of one to four bytes, a digit and `_` are word
    // characters, the rest not.
    const struct {
        const char* bytes;
        bool word;
    } pieces[] = {{"a", true},
                  {"b", true},
                  {"_", true},
                  {"1", true},
                  {" ", false},
                  {"-", false},
                  {"\xC3\xA9", true},
                  {"\xE2\x80\x94", false},  // é, an em dash
                  {"\xF0\x9D\x90\x80", true},
                  {"\xF0\x9F\x98\x80", false}};  // a bold A, a smiley
    const char* const patterns[] = {"a+",    "a|ab",      "(a|b)+?", "b*", "a b",    "[ab]+ ?",
                                    "\\pL+", "(?:a |a)+", "a?b?",    ".",  "\\C\\C", "-|a-"};
    // One matcher a pattern for every text, as a search keeps one for every play.
    std::vector<std::unique_ptr<RegexMatcher>> matchers;
    for (const char* pattern : patterns) {
        matchers.push_back(compiled(pattern, true));
        ASSERT_NE(matchers.back(), nullptr);
    }
    std::mt19937 random(9);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        std::vector<std::pair<std::size_t, bool>> starts;  // each character's offset and kind
        const int length = static_cast<int>(random() % 16);
        for (int i = 0; i < length; ++i) {
            const auto& piece = pieces[random() % (sizeof pieces / sizeof pieces[0])];
            starts.emplace_back(text.size(), piece.word);
            text += piece.bytes;
        }
        const auto wordAt = [&](std::size_t at) {
            for (const auto& start : starts)
                if (start.first == at) return start.second;
            return false;
        };
        const auto wordBefore = [&](std::size_t at) {
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const std::size_t next = i + 1 < starts.size() ? starts[i + 1].first : text.size();
                if (next == at) return starts[i].second;
            }
            return false;
        };
        for (const char* const& pattern : patterns) {
            // Every character's start in turn, the match the pattern prefers there checked.
            Spans expected;
            const RE2 plain(pattern);
            std::vector<std::size_t> edges;
            for (const auto& start : starts) edges.push_back(start.first);
            edges.push_back(text.size());
            std::size_t from = 0;
            for (const std::size_t at : edges) {
                if (at < from) continue;
                re2::StringPiece match;
                if (!plain.Match(text, at, text.size(), RE2::ANCHOR_START, &match, 1)) continue;
                const std::size_t end = at + match.size();
                const bool between = std::find(edges.begin(), edges.end(), end) != edges.end();
                if (match.empty() || !between || wordBefore(at) || wordAt(end)) continue;
                expected.emplace_back(at, end);
                from = end;
            }
            const RegexMatcher& matcher = *matchers[static_cast<std::size_t>(&pattern - patterns)];
            EXPECT_EQ(allMatches(matcher, text), expected) << pattern << " in " << text;
        }
    }
}
