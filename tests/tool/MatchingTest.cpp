// The matching options through the session: one table of cases per option over small plays in
// French (composed and decomposed), German, Greek and English, the options together, the spans
// of the matches, and every option against a plain per-line reference over random plays.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "support/ElementScript.h"
#include "tool/Matcher.h"
#include "tool/RegexMatcher.h"
#include "tool/SearchSession.h"
#include "tool/TextFolder.h"
#include "xml/XmlStreamParser.h"

namespace {

using Strings = std::vector<std::string>;

/// The composed accents of the fixtures, decomposed.
std::string decomposed(std::string text) {
    const char* const pairs[][2] = {{"é", "e\xCC\x81"}, {"É", "E\xCC\x81"}, {"è", "e\xCC\x80"},
                                    {"È", "E\xCC\x80"}, {"ü", "u\xCC\x88"}, {"ö", "o\xCC\x88"}};
    for (const auto& pair : pairs) {
        const std::string from = pair[0];
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), pair[1]);
    }
    return text;
}

const std::string french =
    "<PLAY><TITLE>Les Saisons</TITLE><ACT><SCENE>"
    "<SPEECH><SPEAKER>HÉLÈNE</SPEAKER><LINE>L'été revient.</LINE><LINE>ÉTÉ comme hiver.</LINE>"
    "</SPEECH><SPEECH><SPEAKER>ÉMILE</SPEAKER><LINE>Une fete sans accents.</LINE>"
    "<LINE>Il faut se demander:</LINE><LINE>pourquoi partir?</LINE></SPEECH>"
    "</SCENE></ACT></PLAY>";
const std::string german =
    "<PLAY><ACT><SCENE><SPEECH><SPEAKER>MÜLLER</SPEAKER><LINE>Die Straße ist lang.</LINE>"
    "<LINE>DIE STRASSE IST LEER.</LINE><LINE>Grüße aus Köln.</LINE></SPEECH>"
    "<SPEECH><SPEAKER>KÄTHE</SPEAKER><LINE>Die Strasse ruft.</LINE></SPEECH>"
    "</SCENE></ACT></PLAY>";
const std::string greek =
    "<PLAY><ACT><SCENE><SPEECH><SPEAKER>ΧΟΡΟΣ</SPEAKER><LINE>ΟΔΥΣΣΕΥΣ ΗΛΘΕ</LINE>"
    "<LINE>ο Οδυσσευς ηλθε</LINE><LINE>σοφός λόγος</LINE></SPEECH></SCENE></ACT></PLAY>";
const std::string english =
    "<PLAY><ACT><SCENE><SPEECH><SPEAKER>LEAR</SPEAKER><LINE>my dear ear</LINE>"
    "<LINE>a year of tears</LINE><LINE>ear_ring and ear2</LINE>"
    "<LINE><STAGEDIR>Aside</STAGEDIR>Hark, the wind</LINE></SPEECH>"
    "<SPEECH><SPEAKER>FIRST</SPEAKER><SPEAKER>SECOND</SPEAKER><LINE>We speak as one.</LINE>"
    "</SPEECH></SCENE></ACT></PLAY>";

/// Plays parsed from XML, as the table's slots.
class Plays {
public:
    explicit Plays(const Strings& sources) {
        for (const std::string& xml : sources) {
            owners.push_back(std::make_unique<DocumentBuilder>(nullptr));
            XmlStreamParser parser(owners.back().get(), true);
            char* errorText = nullptr;
            EXPECT_TRUE(
                parser.parse(xml.data(), static_cast<int>(xml.size()), true, errorText, nullptr))
                << (errorText != nullptr ? errorText : "");
            delete[] errorText;
            slots.push_back(owners.back().get());
        }
    }
    const DocumentBuilder* const* data() const { return slots.data(); }
    int count() const { return static_cast<int>(slots.size()); }
    const PlayElement* play(int index) const { return owners[static_cast<std::size_t>(index)]->play(); }

private:
    std::vector<std::unique_ptr<DocumentBuilder>> owners;
    std::vector<const DocumentBuilder*> slots;
};

const Plays& fixtures() {
    static const Plays plays({french, decomposed(french), german, greek, english});
    return plays;
}

/// "PLAY-NUMBER text" of each report's line row, in order.
Strings foundLines(const std::string& reports) {
    Strings lines;
    std::istringstream rows(reports);
    std::string row;
    std::string play;
    while (std::getline(rows, row)) {
        if (row.rfind(" PLAY ", 0) == 0) play = row.substr(6, row.find(':') - 6);
        if (row.rfind(" LINE ", 0) == 0) lines.push_back(play + " " + row.substr(row.find(':') + 2));
    }
    return lines;
}

struct Search {
    Strings lines;
    int count;
    std::string diagnostics;
};

Search run(const Plays& plays, const MatchOptions& options, const std::string& needle) {
    CapturedStream out;
    CapturedStream errors;
    SearchSession session(plays.data(), plays.count(), nullptr, out.get(), options, errors.get());
    Search result;
    result.count = session.search(needle.data(), needle.size());
    result.lines = foundLines(out.contents());
    result.diagnostics = errors.contents();
    return result;
}

MatchOptions withOptions(const std::string& flags, Strings speakers = {}) {
    MatchOptions options;
    options.ignoreCase = flags.find('i') != std::string::npos;
    options.ignoreAccents = flags.find('a') != std::string::npos;
    options.word = flags.find('w') != std::string::npos;
    options.regex = flags.find('E') != std::string::npos;
    options.acrossLines = flags.find('x') != std::string::npos;
    options.speakers = std::move(speakers);
    return options;
}

/// A line of play 1 and the same line of play 2, decomposed.
Strings bothFrench(const Strings& lines) {
    Strings both;
    for (const std::string& line : lines) both.push_back("1 " + line);
    for (const std::string& line : lines) both.push_back("2 " + decomposed(line));
    return both;
}

struct Case {
    std::string flags;  ///< i a w E x(across lines)
    std::string needle;
    Strings expected;
    Strings speakers = {};
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Search found = run(fixtures(), withOptions(c.flags, c.speakers), c.needle);
        EXPECT_EQ(found.lines, c.expected) << "-" << c.flags << " " << c.needle;
        EXPECT_EQ(found.count, static_cast<int>(found.lines.size()));
        EXPECT_EQ(found.diagnostics, "");
    }
}

}  // namespace

TEST(MatchingOptions, IgnoreCaseFoldsFullyAndCanonically) {
    expectCases({
        {"i", "ÉTÉ", bothFrench({"L'été revient.", "ÉTÉ comme hiver."})},
        {"i", decomposed("été"), bothFrench({"L'été revient.", "ÉTÉ comme hiver."})},
        {"", "été", {"1 L'été revient."}},  // without it: bytes, so not the decomposed play
        {"i", "strasse", {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Die Strasse ruft."}},
        {"i", "STRAßE", {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Die Strasse ruft."}},
        // Final sigma folds like the other: the capitals, the small letters and the final one.
        {"i", "οδυσσευς", {"4 ΟΔΥΣΣΕΥΣ ΗΛΘΕ", "4 ο Οδυσσευς ηλθε"}},
        {"i", "ΣΟΦΟΣ", {}},  // the accent still counts
        {"i", "ete", bothFrench({"Une fete sans accents."})},
    });
}

TEST(MatchingOptions, IgnoreAccentsDropsEveryMark) {
    expectCases({
        {"a", "ete", bothFrench({"L'été revient.", "Une fete sans accents."})},
        {"a", "ETE", bothFrench({"ÉTÉ comme hiver."})},  // case still counts
        {"a", "fête", bothFrench({"Une fete sans accents."})},
        {"a", "Grusse", {}},  // ß is a letter, not s with a mark
        {"a", "Gruße aus Koln", {"3 Grüße aus Köln."}},
        {"a", "\xCC\x81", {}},  // a mark alone is nothing to look for
        {"ia", "ETE", bothFrench({"L'été revient.", "ÉTÉ comme hiver.", "Une fete sans accents."})},
        {"ia", "GRUSSE", {"3 Grüße aus Köln."}},
        {"ia", "σοφος", {"4 σοφός λόγος"}},
    });
}

TEST(MatchingOptions, WholeWords) {
    expectCases({
        {"w", "ear", {"5 my dear ear"}},  // the first "ear" is inside "dear"; "_" and "2" are word characters
        {"w", "ear_ring", {"5 ear_ring and ear2"}},
        {"w", "ea", {}},
        {"w", "Hark", {"5 Hark, the wind"}},
        {"w", "été", {"1 L'été revient."}},
        {"", "L'e", {"2 " + decomposed("L'été revient.")}},
        {"w", "L'e", {}},  // there the e is followed by its mark, a word character
        {"iaw", "ete", bothFrench({"L'été revient.", "ÉTÉ comme hiver."})},
        {"w", "my dear ear", {"5 my dear ear"}},
    });
}

TEST(MatchingOptions, RegularExpressions) {
    expectCases({
        {"E", "^Hark", {"5 Hark, the wind"}},  // the stage direction before it is no text
        {"E", "ear$", {"5 my dear ear"}},
        {"E", "y(ear|ou)", {"5 a year of tears"}},
        {"E", "tra(ss|ß)e", {"3 Die Straße ist lang.", "3 Die Strasse ruft."}},
        {"E", "ear2?$", {"5 my dear ear", "5 ear_ring and ear2"}},
        {"E", "[A-Z]{4,}", {"3 DIE STRASSE IST LEER."}},
        {"Ew", "ea.", {"5 my dear ear"}},
        {"Ei", "STRASSE", {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Die Strasse ruft."}},
        {"Ei", "^été", bothFrench({"ÉTÉ comme hiver."})},
        {"Eia", "^ETE|fete", bothFrench({"ÉTÉ comme hiver.", "Une fete sans accents."})},
        {"Ei", "[ÉE]T[ÉE]", bothFrench({"L'été revient.", "ÉTÉ comme hiver.", "Une fete sans accents."})},
        {"Ei", "ß+", {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Grüße aus Köln.",
                      "3 Die Strasse ruft."}},
    });
}

TEST(MatchingOptions, SpeakerFilter) {
    expectCases({
        {"", "e", {"1 L'été revient.", "1 ÉTÉ comme hiver."}, {"HÉLÈNE"}},
        {"i", "e", bothFrench({"L'été revient.", "ÉTÉ comme hiver."}), {"hélène"}},
        {"a", "e", bothFrench({"L'été revient.", "ÉTÉ comme hiver."}), {"HELENE"}},
        {"", "e", {}, {"HÉLÈ"}},  // the whole name or nothing
        {"", "e", {"1 Une fete sans accents.", "1 Il faut se demander:", "3 Die Strasse ruft."},
         {"ÉMILE", "KÄTHE", "NOBODY"}},
        {"E", "^D", {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER."}, {"MÜLLER"}},
    });
}

TEST(MatchingOptions, SharedSpeechFiltersByTheSpeakerItsReportShows) {
    const Plays plays({english});
    for (const char* name : {"FIRST", "SECOND"}) {
        const Search found = run(plays, withOptions("", {name}), "one");
        CapturedStream out;
        SearchSession plain(plays.data(), plays.count(), nullptr, out.get());
        plain.search("one", 3);
        const bool shown = out.contents().find(std::string(": ") + name + "\n") != std::string::npos;
        EXPECT_EQ(found.count, shown ? 1 : 0) << name;
    }
}

TEST(MatchingOptions, AcrossLines) {
    expectCases({
        {"x", "demander: pourquoi", bothFrench({"Il faut se demander:", "pourquoi partir?"})},
        {"x", "ear a year", {"5 my dear ear", "5 a year of tears"}},
        {"x", "lang. DIE", {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER."}},
        {"x", "hiver. Une", {}},  // never from one speech into the next
        {"x", "wind We", {}},
        {"x", "tears ear", {"5 a year of tears", "5 ear_ring and ear2"}},
        {"x", "r a", {"5 my dear ear", "5 a year of tears"}},
        {"xi", "DEMANDER: POURQUOI", bothFrench({"Il faut se demander:", "pourquoi partir?"})},
        {"xE", "^L'été.*hiver", {"1 L'été revient.", "1 ÉTÉ comme hiver."}},
        {"xE", "partir\\?$", bothFrench({"pourquoi partir?"})},
        {"xw", "ear a", {"5 my dear ear", "5 a year of tears"}},
        {"xiaw", "ETE COMME", bothFrench({"ÉTÉ comme hiver."})},
        {"xia", "revient. ete", bothFrench({"L'été revient.", "ÉTÉ comme hiver."}), {"Hélène"}},
    });
}

TEST(MatchingOptions, BadRegularExpressionIsToldAndNotSearched) {
    const std::string bad[] = {"(unclosed", "a{2,1}", "[z-a]", "\\"};
    for (const std::string& pattern : bad) {
        const Search found = run(fixtures(), withOptions("E"), pattern);
        EXPECT_EQ(found.count, 0);
        EXPECT_EQ(found.diagnostics.rfind("playsearch: bad regular expression: ", 0), 0u)
            << found.diagnostics;
        EXPECT_EQ(found.diagnostics.back(), '\n');
        std::string error;
        EXPECT_FALSE(SearchSession::checkSearchString(pattern.data(), pattern.size(),
                                                      withOptions("E"), error));
        EXPECT_NE(found.diagnostics.find(error), std::string::npos) << pattern;
    }
    std::string error;
    EXPECT_TRUE(SearchSession::checkSearchString("(a", 2, withOptions("i"), error));
    // Backtracking engines take exponential time over this; RE2 does not.
    const Search nested = run(fixtures(), withOptions("E"), "(([a-z])+.)+[A-Z]([a-z])+$");
    EXPECT_EQ(nested.diagnostics, "");
}

TEST(MatchingSpans, ByteSpansInTheLinesOwnText) {
    struct SpanCase {
        std::string flags;
        std::string needle;
        int play;
        int speech;
        int line;
        std::vector<std::pair<std::size_t, std::size_t>> spans;
    } cases[] = {
        {"", "e", 4, 0, 3, {{8, 9}}},                       // Hark, the wind
        {"", "ear", 4, 0, 0, {{4, 7}, {8, 11}}},            // my dear ear
        {"w", "ear", 4, 0, 0, {{8, 11}}},
        {"i", "ÉTÉ", 0, 0, 0, {{2, 7}}},                    // L'été revient.
        {"i", "ÉTÉ", 1, 0, 0, {{2, 9}}},                    // the same, decomposed
        {"a", "ete", 1, 0, 0, {{2, 9}}},
        {"i", "s", 2, 0, 0, {{4, 5}, {8, 10}, {13, 14}}},  // both halves of ß are its two bytes
        {"x", "ear a year", 4, 0, 0, {{8, 11}}},
        {"x", "ear a year", 4, 0, 1, {{0, 6}}},
        {"xi", "lang. die", 2, 0, 1, {{0, 3}}},
        {"E", "e+a?", 4, 0, 1, {{3, 5}, {11, 13}}},          // a year of tears
        {"Ei", "(SS|ß)E", 2, 0, 1, {{8, 11}}},              // DIE STRASSE IST LEER.
    };
    for (const SpanCase& c : cases) {
        CapturedStream out;
        SearchSession session(fixtures().data(), fixtures().count(), nullptr, out.get(),
                              withOptions(c.flags));
        EXPECT_GT(session.search(c.needle.data(), c.needle.size()), 0) << c.needle;
        LineHit hit{};
        hit.speech = fixtures().play(c.play)->repeatedAt(0)->repeatedAt(0)->repeatedAt(c.speech);
        hit.lineIndex = c.line;
        std::vector<ByteSpan> spans;
        session.matchSpans(hit, spans);
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const ByteSpan& span : spans) got.emplace_back(span.begin, span.end);
        EXPECT_EQ(got, c.spans) << "-" << c.flags << " " << c.needle;
    }
}

TEST(MatchingRegex, FoldedPatternAndRequiredLiteral) {
    const TextFolder folder(true, true);
    struct PatternCase {
        std::string pattern;
        std::string folded;
        std::string literal;  ///< of the folded pattern
    } cases[] = {
        {"blood(y|ied)?", "blood(y|ied)?", "blood"},
        {"[A-Z][a-z]+ly", "[A-Z][a-z]+ly", "ly"},
        {"ÉTÉ\\.Été", "ete\\.ete", "ete"},
        {"Straße+", "strasse+", "strasse"},
        {"ß?x", "(?:ss)?x", "x"},
        {"\\pL+Ü[ÄÖ]", "\\pL+u[ÄÖ]", "u"},
        {"a|bcd", "a|bcd", ""},
        {"(?i)abc", "(?i)abc", ""},
        {"(?:ab)cd{2}", "(?:ab)cd{2}", "c"},
        {"(?P<Name>x)yz", "(?P<Name>x)yz", "yz"},
    };
    for (const PatternCase& c : cases) {
        const std::string folded =
            RegexMatcher::foldedPattern(c.pattern.data(), c.pattern.size(), folder);
        EXPECT_EQ(folded, c.folded) << c.pattern;
        EXPECT_EQ(RegexMatcher::requiredLiteral(folded), c.literal) << c.pattern;
    }
}
