// One search string's found lines with their spans and context, through each form a play's texts
// come in (its map, a copy, the walk of the tree): a table of spans, the lines a joined match
// finds, and a speech of 40 000 lines against each of its lines searched alone.
#include "search/Search.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "search/LineMap.h"
#include "search/TextCopy.h"
#include "search/TextFolder.h"
#include "xml/XmlStreamParser.h"

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

/// A found line: its speech and line indices and its spans.
struct Found {
    int speech;
    int line;
    Spans spans;
    bool operator==(const Found& other) const {
        return speech == other.speech && line == other.line && spans == other.spans;
    }
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    out << "(" << found.speech << "," << found.line << ":";
    for (const auto& span : found.spans) out << " [" << span.first << "," << span.second << ")";
    return out << ")";
}

/// One play of one scene whose speeches hold the lines given.
class Play {
public:
    explicit Play(const std::vector<std::vector<std::string>>& speeches) : builder(nullptr) {
        std::string xml = "<PLAY><ACT><SCENE>";
        for (const auto& lines : speeches) {
            xml += "<SPEECH><SPEAKER>S</SPEAKER>";
            for (const std::string& line : lines) xml += "<LINE>" + line + "</LINE>";
            xml += "</SPEECH>";
        }
        xml += "</SCENE></ACT></PLAY>";
        XmlStreamParser parser(&builder, true);
        char* errorText = nullptr;
        EXPECT_TRUE(
            parser.parse(xml.data(), static_cast<int>(xml.size()), true, errorText, nullptr));
        delete[] errorText;
    }
    const PlayElement* play() const { return builder.play(); }

private:
    DocumentBuilder builder;
};

MatchOptions withOptions(const std::string& flags) {
    MatchOptions options;
    options.ignoreCase = flags.find('i') != std::string::npos;
    options.ignoreAccents = flags.find('a') != std::string::npos;
    options.word = flags.find('w') != std::string::npos;
    options.regex = flags.find('E') != std::string::npos;
    options.acrossLines = flags.find('x') != std::string::npos;
    return options;
}

/// The forms a play's texts are searched in.
enum class Form { map, copy, walk };
const Form forms[] = {Form::map, Form::copy, Form::walk};

std::vector<Found> searchIn(const PlayElement* play, const std::string& flags,
                            const std::string& needle, Form form) {
    const MatchOptions options = withOptions(flags);
    std::string error;
    const std::unique_ptr<Search> search =
        Search::create(needle.data(), needle.size(), options, error);
    EXPECT_NE(search, nullptr) << error;
    if (search == nullptr) return {};
    search->setReport(true, -1);
    const TextFolder folder(options.ignoreCase, options.ignoreAccents);
    LineMap map;
    TextCopy copy;
    Search::PlayTexts texts{play, nullptr, nullptr, false};
    if (form == Form::map) {
        EXPECT_TRUE(map.build(play));
        texts.map = &map;
        texts.inPlace = Search::searchedInPlace(options, play);
    } else if (form == Form::copy) {
        // A play that needs no copy is searched through its map.
        if (options.needsCopy()) {
            EXPECT_TRUE(copy.build(play, folder, options.acrossLines));
            texts.copy = &copy;
        } else {
            EXPECT_TRUE(map.build(play));
            texts.map = &map;
        }
    }
    std::vector<Found> found;
    EXPECT_TRUE(search->searchPlay(texts, nullptr, [&](const FoundLine& line) {
        Found one{line.hit.speechIndex, line.hit.lineIndex, {}};
        for (std::size_t i = 0; i < line.spanCount; ++i)
            one.spans.emplace_back(line.spans[i].begin, line.spans[i].end);
        found.push_back(std::move(one));
        return true;
    }));
    return found;
}

TEST(SearchSpans, InTheLinesOwnTextFromEveryForm) {
    const std::string decomposed = "L'e\xCC\x81te\xCC\x81 revient.";
    struct SpanCase {
        std::string flags;
        std::vector<std::string> lines;
        std::string needle;
        std::vector<Found> found;
    } cases[] = {
        {"", {"my dear ear"}, "ear", {{0, 0, {{4, 7}, {8, 11}}}}},
        {"w", {"my dear ear"}, "ear", {{0, 0, {{8, 11}}}}},
        {"i", {"L'été revient."}, "ÉTÉ", {{0, 0, {{2, 7}}}}},
        {"i", {decomposed}, "ÉTÉ", {{0, 0, {{2, 9}}}}},
        {"a", {decomposed}, "ete", {{0, 0, {{2, 9}}}}},
        // Both halves of ß are its two bytes.
        {"i", {"Die Straße ist lang."}, "s", {{0, 0, {{4, 5}, {8, 10}, {13, 14}}}}},
        {"E", {"a year of tears"}, "e+a?", {{0, 0, {{3, 5}, {11, 13}}}}},
        {"Ei", {"DIE STRASSE IST LEER."}, "(SS|ß)E", {{0, 0, {{8, 11}}}}},
        // An empty match is one span, once.
        {"E", {"abc"}, "$", {{0, 0, {{3, 3}}}}},
        // The empty match before the ligature, the ligature for its folded i, the one at the end.
        {"iE", {"\xEF\xAC\x81"}, "i*", {{0, 0, {{0, 0}, {0, 3}, {3, 3}}}}},
        {"x",
         {"my dear ear", "a year of tears"},
         "ear a year",
         {{0, 0, {{8, 11}}}, {0, 1, {{0, 6}}}}},
        {"xi",
         {"Die Straße ist lang.", "die Strasse"},
         "lang. die",
         {{0, 0, {{16, 21}}}, {0, 1, {{0, 3}}}}},
        // A match over an empty line covers none of its bytes: the line is not found.
        {"x", {"to be", "", "or not"}, "be  or", {{0, 0, {{3, 5}}}, {0, 2, {{0, 2}}}}},
        // Nor is a line whose only byte in the match is the space after it.
        {"x", {"to be", "or not"}, "be ", {{0, 0, {{3, 5}}}}},
        {"xE", {"to be", "", "or not"}, "^|$", {{0, 0, {{0, 0}}}, {0, 2, {{6, 6}}}}},
    };
    for (const SpanCase& c : cases) {
        const Play play({c.lines});
        for (const Form form : forms) {
            EXPECT_EQ(searchIn(play.play(), c.flags, c.needle, form), c.found)
                << "-" << c.flags << " " << c.needle << " form " << static_cast<int>(form);
        }
    }
}

TEST(SearchSpans, ContextRangeClippedToTheSpeech) {
    const Play play({{"a", "b", "a", "c", "a"}});
    struct ContextCase {
        int context;
        std::vector<std::pair<int, int>> ranges;  ///< per found line
    } cases[] = {
        {-1, {{0, 0}, {2, 2}, {4, 4}}},
        {0, {{0, 1}, {2, 3}, {4, 5}}},
        {1, {{0, 2}, {1, 4}, {3, 5}}},
        {INT_MAX, {{0, 5}, {0, 5}, {0, 5}}},
    };
    for (const ContextCase& c : cases) {
        std::string error;
        const std::unique_ptr<Search> search = Search::create("a", 1, MatchOptions(), error);
        ASSERT_NE(search, nullptr);
        search->setReport(false, c.context);
        std::vector<std::pair<int, int>> ranges;
        search->searchPlay({play.play(), nullptr, nullptr, false}, nullptr,
                           [&](const FoundLine& line) {
                               EXPECT_EQ(line.spans, nullptr);
                               ranges.emplace_back(line.contextBegin, line.contextEnd);
                               return true;
                           });
        EXPECT_EQ(ranges, c.ranges) << c.context;
    }
}

// One scan of a long speech gives each line the spans that the line searched on its own has.
TEST(SearchSpans, LongSpeechAgainstEachLineAlone) {
    const std::vector<std::string> texts = {"a", "", "ba a", "\xC3\xA9 a", "aa", "A_a"};
    std::vector<std::string> lines;
    for (int i = 0; i < 40000; ++i) lines.push_back(texts[static_cast<std::size_t>(i) % 6]);
    const Play speech({lines});
    struct LongCase {
        std::string flags;
        std::string needle;
    } cases[] = {{"", "a"}, {"w", "a"}, {"E", "a*"}, {"wE", "a+"}, {"i", "A"}, {"ia", "e a"}};
    for (const LongCase& c : cases) {
        // The reference: each distinct line searched in a play of its own.
        std::vector<Found> alone;
        for (const std::string& text : texts) {
            const Play one({{text}});
            const std::vector<Found> found = searchIn(one.play(), c.flags, c.needle, Form::walk);
            alone.push_back(found.empty() ? Found{0, -1, {}} : found[0]);
        }
        std::vector<Found> expected;
        for (int i = 0; i < 40000; ++i) {
            const Found& reference = alone[static_cast<std::size_t>(i) % 6];
            if (reference.line == 0) expected.push_back({0, i, reference.spans});
        }
        for (const Form form : forms) {
            EXPECT_EQ(searchIn(speech.play(), c.flags, c.needle, form), expected)
                << "-" << c.flags << " " << c.needle << " form " << static_cast<int>(form);
        }
    }
    // Joined, each line is found by the matches that run into it from both sides; the first and
    // the last by one alone.
    std::vector<std::string> verse;
    for (int i = 0; i < 40000; ++i) verse.push_back(i % 2 == 0 ? "to be" : "or not");
    const Play joined({verse});
    std::vector<Found> expected;
    for (int i = 0; i < 40000; ++i) {
        if (i % 2 == 0) expected.push_back({0, i, i == 0 ? Spans{{3, 5}} : Spans{{0, 2}, {3, 5}}});
        if (i % 2 == 1)
            expected.push_back({0, i, i == 39999 ? Spans{{0, 2}} : Spans{{0, 2}, {3, 6}}});
    }
    for (const Form form : forms) {
        EXPECT_EQ(searchIn(joined.play(), "xE", "be or|not to", form), expected)
            << static_cast<int>(form);
    }
}

}  // namespace
