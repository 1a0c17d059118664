// The matching options through the session: one table of cases per option over small plays in
// French (composed and decomposed), German, Greek and English, the options together, the spans
// of the matches, and every option against a plain per-line reference over random plays.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "plays/SpeakerElement.h"
#include "search/AsciiFoldFinder.h"
#include "search/Matcher.h"
#include "search/RegexMatcher.h"
#include "search/TextFolder.h"
#include "support/ElementScript.h"
#include "tool/SearchSession.h"
#include "xml/XmlStreamParser.h"

// Expected values made with Python's unicodedata (make_folding_table.py), not with the code
// under test.
#include "FoldingTable.h"

namespace {

using Strings = std::vector<std::string>;

/// The composed accents of the fixtures, decomposed.
std::string decomposed(std::string text) {
    // Six composed letters are covered, which takes in the accented ones of the French play; other
    // characters, such as ß or a curly quote, pass through unchanged. A fixture or expected line
    // with a new accent needs its pair here, or its "decomposed" form stays composed.
    const char* const pairs[][2] = {{"é", "e\xCC\x81"}, {"É", "E\xCC\x81"}, {"è", "e\xCC\x80"},
                                    {"È", "E\xCC\x80"}, {"ü", "u\xCC\x88"}, {"ö", "o\xCC\x88"}};
    for (const auto& pair : pairs) {
        const std::string from = pair[0];
        // The search resumes at the place just replaced. That ends because the replacement starts
        // with a plain letter and does not contain `from`. "été" grows from 5 bytes to 7, as each
        // é of two bytes becomes an e and a mark of two.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), pair[1]);
    }
    return text;
}

// The split into speeches matters to the across-lines cases: "demander:" and "pourquoi" are
// neighbours within one speech, while "hiver." and "Une" lie on either side of a speech boundary.
const std::string french =
    "<PLAY><TITLE>Les Saisons</TITLE><ACT><SCENE>"
    "<SPEECH><SPEAKER>HÉLÈNE</SPEAKER><LINE>L'été revient.</LINE><LINE>ÉTÉ comme hiver.</LINE>"
    "</SPEECH><SPEECH><SPEAKER>ÉMILE</SPEAKER><LINE>Une fete sans accents.</LINE>"
    "<LINE>Il faut se demander:</LINE><LINE>pourquoi partir?</LINE></SPEECH>"
    "</SCENE></ACT></PLAY>";
// The same word stands with ß, in capitals with SS and in small letters with ss, so a case can
// tell full case folding from a comparison letter by letter.
const std::string german =
    "<PLAY><ACT><SCENE><SPEECH><SPEAKER>MÜLLER</SPEAKER><LINE>Die Straße ist lang.</LINE>"
    "<LINE>DIE STRASSE IST LEER.</LINE><LINE>Grüße aus Köln.</LINE></SPEECH>"
    "<SPEECH><SPEAKER>KÄTHE</SPEAKER><LINE>Die Strasse ruft.</LINE></SPEECH>"
    "</SCENE></ACT></PLAY>";
// The first two lines carry no accents and the third does, which lets the cases separate the
// folding of sigma from the dropping of accents.
const std::string greek =
    "<PLAY><ACT><SCENE><SPEECH><SPEAKER>ΧΟΡΟΣ</SPEAKER><LINE>ΟΔΥΣΣΕΥΣ ΗΛΘΕ</LINE>"
    "<LINE>ο Οδυσσευς ηλθε</LINE><LINE>σοφός λόγος</LINE></SPEECH></SCENE></ACT></PLAY>";
// Among these lines "ear" stands as a word of its own just once, at the end of the first;
// elsewhere a letter, `_` or a digit touches it. The last speech has two speakers on purpose, for
// the shared speech test.
const std::string english =
    "<PLAY><ACT><SCENE><SPEECH><SPEAKER>LEAR</SPEAKER><LINE>my dear ear</LINE>"
    "<LINE>a year of tears</LINE><LINE>ear_ring and ear2</LINE>"
    "<LINE><STAGEDIR>Aside</STAGEDIR>Hark, the wind</LINE></SPEECH>"
    "<SPEECH><SPEAKER>FIRST</SPEAKER><SPEAKER>SECOND</SPEAKER><LINE>We speak as one.</LINE>"
    "</SPEECH></SCENE></ACT></PLAY>";

/// Plays parsed from XML, as the table's slots.
class Plays {
public:
    // The builders live on the heap behind unique pointers, so the raw pointers in `slots` stay
    // valid while `owners` grows. The parser is needed just for one round; the builder it fills
    // outlives it.
    explicit Plays(const Strings& sources) {
        for (const std::string& xml : sources) {
            owners.push_back(std::make_unique<DocumentBuilder>(nullptr));
            XmlStreamParser parser(owners.back().get(), true);
            char* errorText = nullptr;
            // A failed parse is reported but does not stop the loop, and its slot is still added,
            // so the numbers of the later plays do not shift.
            EXPECT_TRUE(
                parser.parse(xml.data(), static_cast<int>(xml.size()), true, errorText, nullptr))
                << (errorText != nullptr ? errorText : "");
            // The parser hands over the error text as an array that the caller frees. Without an
            // error the pointer is still null, and deleting null does nothing.
            delete[] errorText;
            slots.push_back(owners.back().get());
        }
    }
    // The pointer stays good for as long as this object lives, since `slots` does not change after
    // the constructor. Keep the plays alive longer than the sessions that search them.
    const DocumentBuilder* const* data() const { return slots.data(); }
    int count() const { return static_cast<int>(slots.size()); }
    const PlayElement* play(int index) const {
        return owners[static_cast<std::size_t>(index)]->play();
    }

private:
    std::vector<std::unique_ptr<DocumentBuilder>> owners;
    std::vector<const DocumentBuilder*> slots;
};

// Built at the first call and shared by the tests after it. The order gives the number that starts
// an expected line: 1 French, 2 French decomposed, 3 German, 4 Greek, 5 English. A new play
// belongs at the end, or the expected lines of the others must be renumbered.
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
        // The number runs from the end of the six characters of " PLAY " to the colon: in " PLAY
        // 3: ..." the colon is at 7, so one character, "3", is taken. It is kept for the LINE rows
        // that follow until another PLAY row comes.
        if (row.rfind(" PLAY ", 0) == 0) play = row.substr(6, row.find(':') - 6);
        // The text starts two characters after the first colon of the row, past the colon and its
        // space. A colon inside the text, as in "Il faut se demander:", comes later and does not
        // disturb this.
        if (row.rfind(" LINE ", 0) == 0)
            lines.push_back(play + " " + row.substr(row.find(':') + 2));
    }
    return lines;
}

// `count` is what the session returned and `lines` is read back from what it printed, so comparing
// the two checks one against the other.
struct Searched {
    Strings lines;
    int count;
    std::string diagnostics;
};

// Each call makes a new session with streams of its own, so neither reports nor diagnostics leak
// from one case into the next. The streams are read after the search has returned.
Searched run(const Plays& plays, const MatchOptions& options, const std::string& needle) {
    CapturedStream out;
    CapturedStream errors;
    SearchSession session(plays.data(), plays.count(), nullptr, out.get(), options, errors.get());
    Searched result;
    result.count = session.search(needle.data(), needle.size());
    result.lines = foundLines(out.contents());
    result.diagnostics = errors.contents();
    return result;
}

// A letter is looked for anywhere in `flags`, so their order is free, and "" leaves all five
// switches off. A letter not listed here is ignored without notice, so a mistyped flag shows up as
// wrong results and not as an error.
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
    // The lines of play 1 all come before those of play 2, because the reports follow the order of
    // the plays. A line without accents is the same in both halves apart from its number.
    Strings both;
    for (const std::string& line : lines) both.push_back("1 " + line);
    for (const std::string& line : lines) both.push_back("2 " + decomposed(line));
    return both;
}

// `speakers` stands last with a default, so the cases that do not filter can leave it out; an
// empty list means no filter.
struct Case {
    std::string flags;  ///< i a w E x(across lines)
    std::string needle;
    Strings expected;
    Strings speakers = {};
};

// A valid search must find exactly these lines in this order, return their number and write
// nothing to the diagnostics. The checks do not stop the loop, so one run shows all the failing
// cases, labelled with flags and needle.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Searched found = run(fixtures(), withOptions(c.flags, c.speakers), c.needle);
        EXPECT_EQ(found.lines, c.expected) << "-" << c.flags << " " << c.needle;
        EXPECT_EQ(found.count, static_cast<int>(found.lines.size()));
        EXPECT_EQ(found.diagnostics, "");
    }
}

}  // namespace

// Folding may change lengths: "strasse" with seven letters must find "Straße" with six, and the
// report must still show the line as it was written. A composed and a decomposed é must also meet,
// whichever side the needle is on.
TEST(MatchingOptions, IgnoreCaseFoldsFullyAndCanonically) {
    expectCases({
        {"i", "ÉTÉ", bothFrench({"L'été revient.", "ÉTÉ comme hiver."})},
        {"i", decomposed("été"), bothFrench({"L'été revient.", "ÉTÉ comme hiver."})},
        {"", "été", {"1 L'été revient."}},  // without it: bytes, so not the decomposed play
        {"i",
         "strasse",
         {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Die Strasse ruft."}},
        {"i",
         "STRAßE",
         {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Die Strasse ruft."}},
        // Final sigma folds like the other: the capitals, the small letters and the final one.
        {"i", "οδυσσευς", {"4 ΟΔΥΣΣΕΥΣ ΗΛΘΕ", "4 ο Οδυσσευς ηλθε"}},
        {"i", "ΣΟΦΟΣ", {}},  // the accent still counts
        {"i", "ete", bothFrench({"Une fete sans accents."})},
    });
}

// Marks go from the needle as well as from the text, which is why "fête" finds "fete". A needle
// that is just a mark folds to nothing, and must then find no line instead of every line.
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

// A curly quote or a dash takes three bytes and its ASCII form one, so positions in the folded
// text differ from those in the line. The reports must still show the original characters.
TEST(MatchingOptions, IgnoreAccentsTakesTypographicPunctuationAsAscii) {
    // A mapped edition, as its printers set it: curly apostrophes and quotation marks, dashes.
    const Plays edition(
        {"<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><text><sp><speaker>B"
         "</speaker><l>’Tis now struck twelve.</l><l>Horatio says ’tis but"
         " so</l><l>“Flow this way”— a brave‑fellow</l><l>Two–three</l>"
         "</sp></text></TEI>"});
    // These cases search their own play and not the shared fixtures, so they run through a loop of
    // their own, which compares the lines alone.
    const struct {
        std::string flags;
        std::string needle;
        Strings expected;
    } cases[] = {
        {"a", "'tis", {"1 Horatio says ’tis but so"}},
        {"a", "'Tis", {"1 ’Tis now struck twelve."}},  // case still counts
        {"ia", "'TIS", {"1 ’Tis now struck twelve.", "1 Horatio says ’tis but so"}},
        {"a", "\"Flow this way\"- a brave-fellow", {"1 “Flow this way”— a brave‑fellow"}},
        {"a", "Two-three", {"1 Two–three"}},
        {"iaw", "tis", {"1 ’Tis now struck twelve.", "1 Horatio says ’tis but so"}},
        {"", "'tis", {}},  // without it, bytes stay bytes
        {"i", "'tis", {}},
        {"", "’tis", {"1 Horatio says ’tis but so"}},
    };
    for (const auto& c : cases) {
        const Searched found = run(edition, withOptions(c.flags), c.needle);
        EXPECT_EQ(found.lines, c.expected) << "-" << c.flags << " " << c.needle;
    }
}

// A word is judged by the characters on both sides of the match, and the start and end of the line
// count as borders. An apostrophe is no word character, so "été" stands as a word in "L'été".
TEST(MatchingOptions, WholeWords) {
    expectCases({
        {"w",
         "ear",
         {"5 my dear ear"}},  // the first "ear" is inside "dear"; "_" and "2" are word characters
        {"w", "ear_ring", {"5 ear_ring and ear2"}},
        {"w", "ea", {}},
        {"w", "Hark", {"5 Hark, the wind"}},
        {"w", "été", {"1 L'été revient."}},
        {"", "L'e", {"2 " + decomposed("L'été revient.")}},
        {"w", "L'e", {}},  // there the e is followed by its mark, a word character
        {"iaw", "ete", bothFrench({"L'été revient.", "ÉTÉ comme hiver."})},
        {"w", "my dear ear", {"5 my dear ear"}},
    });
    // An occurrence that is no word may overlap the one that is.
    const Plays overlapping(
        {"<PLAY><ACT><SCENE><SPEECH><LINE>xa a a</LINE></SPEECH></SCENE></ACT></PLAY>"});
    // "a a" occurs at offsets 1 and 3 of "xa a a". The first follows an x and is no word; the
    // second is, and shares the a at offset 3 with the first. A search that went on from the end
    // of the rejected match, offset 4, would miss it.
    EXPECT_EQ(run(overlapping, withOptions("w"), "a a").count, 1);
    // The same holds for a regular expression: after a rejected match the search has to go on from
    // one place past its start, not from its end.
    EXPECT_EQ(run(overlapping, withOptions("Ew"), "a a").count, 1);
}

// Under the ignoring options the literal characters of a pattern are folded like the text. "ß+"
// then looks for "ss" repeated, so it finds "STRASSE" and "Strasse" as well as the lines written
// with ß. Without them "tra(ss|ß)e" does not reach the capitals.
TEST(MatchingOptions, RegularExpressions) {
    expectCases({
        {"E", "^Hark", {"5 Hark, the wind"}},  // the stage direction before it is no text
        {"E", "ear$", {"5 my dear ear"}},
        {"E", "y(ear|ou)", {"5 a year of tears"}},
        {"E", "tra(ss|ß)e", {"3 Die Straße ist lang.", "3 Die Strasse ruft."}},
        {"E", "ear2?$", {"5 my dear ear", "5 ear_ring and ear2"}},
        {"E", "[A-Z]{4,}", {"3 DIE STRASSE IST LEER."}},
        {"Ew", "ea.", {"5 my dear ear"}},
        {"Ei",
         "STRASSE",
         {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Die Strasse ruft."}},
        {"Ei", "^été", bothFrench({"ÉTÉ comme hiver."})},
        {"Eia", "^ETE|fete", bothFrench({"ÉTÉ comme hiver.", "Une fete sans accents."})},
        {"Ei", "[ÉE]T[ÉE]",
         bothFrench({"L'été revient.", "ÉTÉ comme hiver.", "Une fete sans accents."})},
        {"Ei",
         "ß+",
         {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER.", "3 Grüße aus Köln.",
          "3 Die Strasse ruft."}},
    });
}

// Names are compared under the same options as the text. Without flags "HÉLÈNE" is compared by
// bytes and selects play 1 alone; with i or a it meets the decomposed name too. Several names are
// alternatives, and one that nobody bears adds nothing.
TEST(MatchingOptions, SpeakerFilter) {
    expectCases({
        {"", "e", {"1 L'été revient.", "1 ÉTÉ comme hiver."}, {"HÉLÈNE"}},
        {"i", "e", bothFrench({"L'été revient.", "ÉTÉ comme hiver."}), {"hélène"}},
        {"a", "e", bothFrench({"L'été revient.", "ÉTÉ comme hiver."}), {"HELENE"}},
        {"", "e", {}, {"HÉLÈ"}},  // the whole name or nothing
        {"",
         "e",
         {"1 Une fete sans accents.", "1 Il faut se demander:", "3 Die Strasse ruft."},
         {"ÉMILE", "KÄTHE", "NOBODY"}},
        {"E", "^D", {"3 Die Straße ist lang.", "3 DIE STRASSE IST LEER."}, {"MÜLLER"}},
    });
}

// Names and speakers meet with their white space made even: none at either end, each inner
// run one space; inner white space still counts.
TEST(MatchingOptions, SpeakerWhiteSpaceIsEvened) {
    // "spot" occurs in all three speeches, so the lines found depend on the speaker filter alone.
    const Plays plays(
        {"<PLAY><ACT><SCENE><SPEECH><SPEAKER>\n  LADY \t MACBETH\n</SPEAKER>"
         "<LINE>out, spot</LINE></SPEECH><SPEECH><SPEAKER>HAMLET</SPEAKER>"
         "<LINE>a spot of ink</LINE></SPEECH><SPEECH><SPEAKER>LADYMACBETH</SPEAKER>"
         "<LINE>no spot</LINE></SPEECH></SCENE></ACT></PLAY>"});
    // This local type hides the outer `Case` and has its members in another order, with the
    // speakers before the expected lines.
    const struct Case {
        std::string flags;
        Strings speakers;
        Strings expected;
    } cases[] = {
        {"", {"HAMLET "}, {"1 a spot of ink"}},
        {"", {" \tHAMLET\r\n"}, {"1 a spot of ink"}},
        {"", {"LADY MACBETH"}, {"1 out, spot"}},
        {"", {"LADY  MACBETH "}, {"1 out, spot"}},
        {"i", {"lady\nmacbeth"}, {"1 out, spot"}},
        {"", {"LADYMACBETH"}, {"1 no spot"}},
        {"", {"HAM LET"}, {}},
    };
    for (const Case& c : cases) {
        const Searched found = run(plays, withOptions(c.flags, c.speakers), "spot");
        // The failure message prints the first speaker, so a case here needs at least one.
        EXPECT_EQ(found.lines, c.expected) << c.speakers[0];
    }
}

// Which of the two speakers stands for the speech is not written down here. It is read from the
// report of an unfiltered search, and the filter has to agree with it.
TEST(MatchingOptions, SharedSpeechFiltersByTheSpeakerItsReportShows) {
    const Plays plays({english});
    for (const char* name : {"FIRST", "SECOND"}) {
        const Searched found = run(plays, withOptions("", {name}), "one");
        CapturedStream out;
        SearchSession plain(plays.data(), plays.count(), nullptr, out.get());
        plain.search("one", 3);
        // The colon before the name and the line break after it make this match a whole name at
        // the end of a row, not a part of a longer one.
        const bool shown =
            out.contents().find(std::string(": ") + name + "\n") != std::string::npos;
        // "one" occurs in a single line of this play, so a filter by the shown name gives 1 and a
        // filter by the other gives 0.
        EXPECT_EQ(found.count, shown ? 1 : 0) << name;
    }
}

// The lines of a speech are searched as if joined by one space, and each line a match touches is
// reported. With regular expressions ^ and $ then mean the start and end of the speech:
// "^L'été.*hiver" runs over two lines, while "partir\?$" lies in the last alone.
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
    // An unclosed group, repeat bounds the wrong way round, a range the wrong way round, and a
    // backslash with nothing after it.
    const std::string bad[] = {"(unclosed", "a{2,1}", "[z-a]", "\\"};
    for (const std::string& pattern : bad) {
        const Searched found = run(fixtures(), withOptions("E"), pattern);
        EXPECT_EQ(found.count, 0);
        // `rfind` with position 0 tests for a prefix without looking further into the text.
        EXPECT_EQ(found.diagnostics.rfind("playsearch: bad regular expression: ", 0), 0u)
            << found.diagnostics;
        EXPECT_EQ(found.diagnostics.back(), '\n');
        // The matcher is also created directly, to get the error text itself. It must return null,
        // and the session's message has to contain that same text.
        std::string error;
        EXPECT_EQ(RegexMatcher::create(pattern.data(), pattern.size(), TextFolder(false, false),
                                       false, false, error),
                  nullptr);
        EXPECT_NE(found.diagnostics.find(error), std::string::npos) << pattern;
    }
    // Backtracking engines take exponential time over this; RE2 does not.
    const Searched nested = run(fixtures(), withOptions("E"), "(([a-z])+.)+[A-Z]([a-z])+$");
    // The pattern is valid, so no message is expected. The number of lines is not checked; what
    // counts is that the search finishes.
    EXPECT_EQ(nested.diagnostics, "");
}

// Literals are folded, while classes, escapes such as \pL, inline flags and group names stay as
// written. A letter that folds to two must be grouped under a repeat: "ß?" becomes "(?:ss)?",
// since "ss?" would make just the second s optional.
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
        // The literal is a string that every match must contain, so text without it can be
        // skipped. A wrong one would lose matches, hence "" for "a|bcd", where neither branch's
        // text is in every match. It is taken from the folded pattern because it is looked for in
        // folded text.
        EXPECT_EQ(RegexMatcher::requiredLiteral(folded), c.literal) << c.pattern;
    }
    // One string from each branch, or none when a branch has none.
    const struct {
        std::string pattern;
        std::vector<std::string> literals;
    } branches[] = {
        {"love|hate", {"love", "hate"}}, {"a|bcd", {"a", "bcd"}},
        {"(x|y)z|[|]w", {"z", "w"}},     {"ab|c?", {}},
        {"blood(y|ied)?", {"blood"}},
    };
    // Only bars at the top level part the branches: in "(x|y)z|[|]w" those in the group and in the
    // class do not count, which leaves "z" and "w". For "ab|c?" the list is empty, as the second
    // branch can match without any fixed text.
    for (const auto& c : branches)
        EXPECT_EQ(RegexMatcher::requiredLiterals(c.pattern), c.literals) << c.pattern;
}

namespace {

// These words serve both as text of the random plays and as needles. A new word needs its entry in
// `foldedWords`, and any new character past ASCII one in `characterKinds`, or the reference
// reports a failure. The words go into the XML unescaped, so they must hold no < or &.
const char* const vocabulary[] = {
    "été", "ÉTÉ", "ete", "e\xCC\x81te\xCC\x81", "Straße", "STRASSE", "strasse", "σοφός", "ΣΟΦΟΣ",
    "dear", "ear", "year", "_ear", "ear2", "Ear", "ÉAR", "the", "wind", "Wind,", "o'er", "ς",
    "ΟΔΥΣΣΕΥΣ", "l'été", "ﬁn",
    // four bytes: letters (one with a small form), a digit, a symbol
    "\360\235\220\200ear", "ear\360\235\220\200", "\360\220\220\200", "\360\220\220\250ar",
    "\360\235\237\216ear", "\360\237\230\200ear"};
// The filter of the differential test asks for "anna" and "ÉMILE". By bytes that selects just the
// composed ÉMILE; ignoring case adds ANNA, Anna and the decomposed ÉMILE. BORIS stays out under
// every option.
const char* const speakerNames[] = {"ANNA", "Anna", "ÉMILE", "E\xCC\x81MILE", "BORIS"};

std::string randomLine(std::mt19937& random, bool ascii) {
    std::string line;
    // From 0 to 5 words, so empty lines occur too, which the joined search and the empty matches
    // need.
    const int words = static_cast<int>(random() % 6);
    for (int w = 0; w < words; ++w) {
        if (w > 0) line += random() % 5 == 0 ? ", " : " ";
        std::string word;
        // Draws again until the word is pure ASCII. This ends because the vocabulary holds such
        // words; without one it would loop for ever.
        do {
            word = vocabulary[random() % (sizeof vocabulary / sizeof vocabulary[0])];
        } while (ascii && std::any_of(word.begin(), word.end(), [](char c) {
                     return static_cast<unsigned char>(c) >= 0x80;
                 }));
        line += word;
    }
    return line;
}

/// A play of random lines; with `ascii`, only of ASCII words, so that folded searches read it
/// where it lies.
std::string randomPlay(std::mt19937& random, bool ascii) {
    std::string xml = "<PLAY>";
    // The loops count down to 0 inclusive, so `% 3` gives one to three acts and, below, scenes,
    // and `% 4` one to four speeches and lines. No level is left empty.
    for (int a = static_cast<int>(random() % 3); a >= 0; --a) {
        xml += "<ACT>";
        for (int s = static_cast<int>(random() % 3); s >= 0; --s) {
            xml += "<SCENE>";
            for (int p = static_cast<int>(random() % 4); p >= 0; --p) {
                xml += "<SPEECH>";
                // About one speech in six has no speaker. Under a speaker filter such a speech
                // must not be found.
                if (random() % 6 != 0) {
                    xml += std::string("<SPEAKER>") +
                           speakerNames[random() % (sizeof speakerNames / sizeof speakerNames[0])] +
                           "</SPEAKER>";
                }
                for (int l = static_cast<int>(random() % 4); l >= 0; --l) {
                    xml += "<LINE>";
                    // "ear" is also a needle, so a search that read stage directions as text of
                    // the line would report lines the reference does not.
                    if (random() % 8 == 0) xml += "<STAGEDIR>ear</STAGEDIR>";
                    xml += randomLine(random, ascii) + "</LINE>";
                }
                xml += "</SPEECH>";
            }
            xml += "</SCENE>";
        }
        xml += "</ACT>";
    }
    return xml + "</PLAY>";
}

/// The text with each word (the pieces between spaces and commas) folded as the options say,
/// from the table made with Python's unicodedata.
std::string referenceFolded(const MatchOptions& options, const std::string& text) {
    // Without folding the comparison is by bytes, and the table is not asked.
    if (!options.ignoreCase && !options.ignoreAccents) return text;
    std::string out;
    std::size_t at = 0;
    // The bound includes the size itself, which is harmless: a text that ends in a separator gets
    // one more round with an empty word. "e, " gives "e" and the comma, then an empty word and the
    // space, then an empty word and nothing more.
    while (at <= text.size()) {
        const std::size_t stop = std::min(text.find_first_of(" ,", at), text.size());
        const std::string word = text.substr(at, stop - at);
        if (!word.empty()) {
            const auto entry =
                std::find_if(std::begin(foldedWords), std::end(foldedWords),
                             [&word](const FoldedWord& w) { return word == w.word; });
            // A word missing from the table fails the test here, with its name, instead of showing
            // up later as a puzzling difference in the results.
            if (entry == std::end(foldedWords)) {
                ADD_FAILURE() << "no folded form of " << word;
                return text;
            }
            out += options.ignoreCase ? (options.ignoreAccents ? entry->both : entry->ignoreCase)
                                      : entry->ignoreAccents;
        }
        if (stop < text.size()) out += text[stop];
        at = stop + 1;
    }
    return out;
}

/// The code point of the UTF-8 character at `at` and its length; -1 for a byte that begins none.
int decodeAt(const std::string& text, std::size_t at, std::size_t& length) {
    // The byte at `at` is read before any check of the length, so `at` must lie inside the text;
    // `wordAround` sees to that.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte tells the length. A continuation byte, 0x80 to 0xBF, gives 0 and is handled
    // below like a character cut off by the end of the text: length 1 and no code point.
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        length = 1;
        return -1;
    }
    // The mask keeps the payload of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For é, C3 A9, that is 3; then 3 * 64 + 0x29 = 233, or U+00E9.
    int codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    return codePoint;
}

/// Word characters: ASCII letters, digits and `_`, and past ASCII what the table says.
bool referenceWord(int codePoint) {
    if (codePoint < 0x80) return codePoint == '_' || std::isalnum(codePoint) != 0;
    for (const CharacterKind& kind : characterKinds)
        if (kind.codePoint == codePoint) return kind.word;
    // A character without an entry is a gap in the table, so it fails the test and is not silently
    // taken as a border.
    ADD_FAILURE() << "no kind for U+" << std::hex << codePoint;
    return false;
}

bool wordAround(const std::string& unit, std::size_t begin, std::size_t end) {
    // Steps back over continuation bytes, so that `before - 1` is the lead byte of the character
    // in front. With é in bytes 0 and 1 and `begin` at 2, `before` stops at 1 and the decoding
    // starts at 0.
    std::size_t before = begin;
    while (before > 0 && (static_cast<unsigned char>(unit[before - 1]) & 0xC0) == 0x80) --before;
    std::size_t length = 0;
    if (before > 0 && referenceWord(decodeAt(unit, before - 1, length))) return false;
    // The end of the unit is a border. `end` must stand just past a whole character, since the
    // decoding starts there.
    return end >= unit.size() || !referenceWord(decodeAt(unit, end, length));
}

/// The matches of a unit, left to right, each tried as a word where asked.
std::vector<std::pair<std::size_t, std::size_t>> referenceMatches(const std::string& unit,
                                                                  const std::string& needle,
                                                                  const RE2* expression,
                                                                  bool word) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    std::size_t from = 0;
    // `from` may equal the size, so that an empty match at the very end, as of "$" or "x*", is
    // still found.
    while (from <= unit.size()) {
        std::size_t begin = 0;
        std::size_t end = 0;
        if (expression != nullptr) {
            re2::StringPiece match;
            // The whole unit is passed with a starting place, not cut off at `from`, so that ^ and
            // \b still see what stands before. In a cut string ^ would match again at each new
            // start.
            if (!expression->Match(unit, from, unit.size(), RE2::UNANCHORED, &match, 1)) break;
            begin = static_cast<std::size_t>(match.data() - unit.data());
            end = begin + match.size();
        } else {
            begin = unit.find(needle, from);
            if (begin == std::string::npos) break;
            end = begin + needle.size();
        }
        // An empty match is no word. After a rejected match the search moves on by one byte, since
        // a good match may overlap it.
        if (word && (begin == end || !wordAround(unit, begin, end))) {
            from = begin + 1;
            continue;
        }
        found.emplace_back(begin, end);
        // An empty match has to push the start on by one, or the loop would find it again without
        // end. "x*" on "ab" gives empty matches at 0, 1 and 2, and `from` = 3 then ends it.
        from = end > begin ? end : begin + 1;
    }
    return found;
}

/// The patterns of the differential test, each with its literal characters folded by hand as
/// -i, -a and both fold the text.
const struct Pattern {
    // The pattern as it is handed to the session, and the key by which `referenceSearch` finds the
    // row. Classes such as "[A-Z]" are the same in all four columns, because just the literal
    // characters are folded.
    const char* pattern;
    const char* ignoreCase;
    const char* ignoreAccents;
    const char* both;
} patterns[] = {
    {"e[a-z]", "e[a-z]", "e[a-z]", "e[a-z]"},
    {"^[A-Z]", "^[A-Z]", "^[A-Z]", "^[A-Z]"},
    {"(ss|ß)", "(ss|ss)", "(ss|ß)", "(ss|ss)"},
    {"ear$", "ear$", "ear$", "ear$"},
    {"s+e", "s+e", "s+e", "s+e"},
    {"\\pL+ ear", "\\pL+ ear", "\\pL+ ear", "\\pL+ ear"},
    {"é|e\xCC\x81", "é|é", "e|e", "e|e"},
    {"[[:alpha:]]'", "[[:alpha:]]'", "[[:alpha:]]'", "[[:alpha:]]'"},
    {"ΣΟ.", "σο.", "ΣΟ.", "σο."},
    {"the|wind", "the|wind", "the|wind", "the|wind"},
    {"wind|zq|ear", "wind|zq|ear", "wind|zq|ear", "wind|zq|ear"},
    {"ar2?$|^Th", "ar2?$|^th", "ar2?$|^Th", "ar2?$|^th"},
    // letters of four bytes, one with a small form
    {"\\pLear", "\\pLear", "\\pLear", "\\pLear"},
    {"\360\220\220\200|ear\\b", "\360\220\220\250|ear\\b", "\360\220\220\200|ear\\b",
     "\360\220\220\250|ear\\b"},
    // empty matches, at the very end of the texts too
    {"|", "|", "|", "|"},
    {"x*", "x*", "x*", "x*"},
    {"^$", "^$", "^$", "^$"},
};

/// "play/act/scene/speech/line" of every line the options find, by folding each line (or
/// each speech's lines, joined) and searching it.
Strings referenceSearch(const Plays& plays, const MatchOptions& options,
                        const std::string& needle) {
    std::unique_ptr<RE2> expression;
    if (options.regex) {
        RE2::Options settings;
        settings.set_log_errors(false);
        // Ignoring case turns the text into small letters but leaves classes as written, so
        // "[A-Z]" needs an expression that ignores case to match there at all.
        settings.set_case_sensitive(!options.ignoreCase);
        const auto entry =
            std::find_if(std::begin(patterns), std::end(patterns),
                         [&needle](const Pattern& p) { return needle == p.pattern; });
        if (entry == std::end(patterns)) {
            ADD_FAILURE() << "no folded form of " << needle;
            return {};
        }
        const char* folded = options.ignoreCase
                                 ? (options.ignoreAccents ? entry->both : entry->ignoreCase)
                             : options.ignoreAccents ? entry->ignoreAccents
                                                     : entry->pattern;
        expression = std::make_unique<RE2>(folded, settings);
    }
    const std::string foldedNeedle = options.regex ? needle : referenceFolded(options, needle);
    Strings names;
    // The wanted names are folded once, in the same way as each speaker's name below, so that
    // plain equality decides.
    for (const std::string& name : options.speakers)
        names.push_back(referenceFolded(options, name));
    Strings keys;
    for (int d = 0; d < plays.count(); ++d) {
        const PlayElement* play = plays.play(d);
        for (int a = 0; a < play->repeatedCount(); ++a) {
            const ActElement* act = play->repeatedAt(a);
            for (int s = 0; s < act->repeatedCount(); ++s) {
                const SceneElement* scene = act->repeatedAt(s);
                for (int p = 0; p < scene->repeatedCount(); ++p) {
                    const SpeechElement* speech = scene->repeatedAt(p);
                    // A name must be equal as a whole to one of those wanted. A speech without a
                    // speaker, or whose speaker has no text, is passed over.
                    if (!names.empty()) {
                        const SpeakerElement* speaker = speech->singleChild();
                        if (speaker == nullptr || speaker->text() == nullptr) continue;
                        const std::string name = referenceFolded(options, speaker->text());
                        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
                    }
                    std::string joined;
                    std::vector<std::pair<std::size_t, std::size_t>> places;  // in joined
                    // One flag per line, so a line with several matches gives a single key, and
                    // the keys come out in the order of the lines.
                    std::vector<bool> found(static_cast<std::size_t>(speech->repeatedCount()));
                    for (int l = 0; l < speech->repeatedCount(); ++l) {
                        const LineElement* line = speech->repeatedAt(l);
                        const std::string text =
                            referenceFolded(options, line->text() != nullptr ? line->text() : "");
                        if (!options.acrossLines) {
                            found[static_cast<std::size_t>(l)] =
                                !referenceMatches(text, foldedNeedle, expression.get(),
                                                  options.word)
                                     .empty();
                            continue;
                        }
                        // One space goes before each line but the first, even next to empty lines,
                        // so that `places` stays exact. The lines "the", "" and "ear" join to "the
                        // ear" with the places 0-3, 4-4 and 5-8.
                        if (!joined.empty() || l > 0) joined += ' ';
                        places.emplace_back(joined.size(), joined.size() + text.size());
                        joined += text;
                    }
                    if (options.acrossLines) {
                        // Without the leading space the first lines had none before them.
                        for (const auto& match : referenceMatches(joined, foldedNeedle,
                                                                  expression.get(), options.word)) {
                            // An empty match finds the line it stands in, the space after
                            // a line counting as the line's.
                            std::size_t in = 0;
                            for (std::size_t l = 0; l < places.size(); ++l) {
                                if (places[l].first <= match.first) in = l;
                                // Both ranges leave out their end, so a match touches a line if it
                                // begins before the line's end and ends after its start. In "the
                                // ear" joined from two lines, " ear" covers 3-7: the first line,
                                // 0-3, is not touched, the second, 4-7, is.
                                if (match.first < places[l].second &&
                                    match.second > places[l].first)
                                    found[l] = true;
                            }
                            if (match.first == match.second && !places.empty()) found[in] = true;
                        }
                    }
                    for (std::size_t l = 0; l < found.size(); ++l) {
                        if (found[l]) {
                            keys.push_back(std::to_string(d + 1) + "/" + std::to_string(a + 1) +
                                           "/" + std::to_string(s + 1) + "/" +
                                           std::to_string(p + 1) + "/" + std::to_string(l + 1));
                        }
                    }
                }
            }
        }
    }
    return keys;
}

/// The same keys from the session's reports.
Strings reportedKeys(const std::string& reports) {
    Strings keys;
    std::istringstream rows(reports);
    std::string row;
    std::string key;
    while (std::getline(rows, row)) {
        for (const char* name : {" PLAY ", " ACT ", " SCENE ", " SPEECH ", " LINE "}) {
            if (row.rfind(name, 0) != 0) continue;
            const std::string number =
                row.substr(std::strlen(name), row.find(':') - std::strlen(name));
            // The numbers of the five levels gather in `key` until a LINE row completes it, as in
            // "2/1/1/3/4". Since the key is then cleared, each report has to bring its PLAY, ACT,
            // SCENE and SPEECH rows again. Rows of other kinds are ignored.
            key += (key.empty() ? "" : "/") + number;
            if (std::strcmp(name, " LINE ") == 0) {
                keys.push_back(key);
                key.clear();
            }
        }
    }
    return keys;
}

}  // namespace

TEST(MatchingDifferential, EveryOptionAgainstFoldingEachLine) {
    // The fixed seed makes a failure repeatable. The plays use `%` on the raw numbers, whose
    // sequence the C++ standard fixes for this engine, so they do not depend on the library's
    // distributions.
    std::mt19937 random(2026);
    Strings sources;
    // The second and fifth of the six plays are pure ASCII; the others may use the whole
    // vocabulary.
    for (int i = 0; i < 6; ++i) sources.push_back(randomPlay(random, i % 3 == 1));
    const Plays plays(sources);
    int hits = 0;
    // The six low bits switch one option each, so 64 rounds cover every combination. 13, for
    // instance, is 1 + 4 + 8: ignoring case, whole words and regular expressions.
    for (int combination = 0; combination < 64; ++combination) {
        MatchOptions options;
        options.ignoreCase = (combination & 1) != 0;
        options.ignoreAccents = (combination & 2) != 0;
        options.word = (combination & 4) != 0;
        options.regex = (combination & 8) != 0;
        options.acrossLines = (combination & 16) != 0;
        if ((combination & 32) != 0) options.speakers = {"anna", "ÉMILE"};
        Strings needles;
        if (options.regex) {
            for (const Pattern& pattern : patterns) needles.emplace_back(pattern.pattern);
        } else {
            for (const char* word : vocabulary) needles.emplace_back(word);
            // Besides whole words come needles that reach over a space or a comma. They can match
            // between two words and, with lines joined, between two lines.
            needles.insert(needles.end(),
                           {"r y", "e, ", "ar e", "s", "ss", "é", " ear", " wind", "r w"});
        }
        CapturedStream mapped;
        CapturedStream walked;
        // Two sessions with the same plays and options write to separate streams, one through
        // `search` and one through `searchLineByLine`, so their whole output can be compared.
        SearchSession viaCopies(plays.data(), plays.count(), nullptr, mapped.get(), options);
        SearchSession viaWalks(plays.data(), plays.count(), nullptr, walked.get(), options);
        for (const std::string& needle : needles) {
            // The stream keeps the reports of all earlier needles, so its size before the search
            // marks where the reports of this one begin.
            const std::streamoff before = static_cast<std::streamoff>(mapped.contents().size());
            const int found = viaCopies.search(needle.data(), needle.size());
            const std::string reports = mapped.contents().substr(static_cast<std::size_t>(before));
            const Strings expected = referenceSearch(plays, options, needle);
            EXPECT_EQ(reportedKeys(reports), expected)
                << "options " << combination << " " << needle;
            EXPECT_EQ(found, static_cast<int>(expected.size()));
            EXPECT_EQ(viaWalks.searchLineByLine(needle.data(), needle.size()), found);
            hits += found;
        }
        // Compared once after all the needles, byte for byte. This covers the text of the reports,
        // where the checks above look at line numbers and counts.
        EXPECT_EQ(mapped.contents(), walked.contents()) << "options " << combination;
    }
    // Keeps the comparison from passing on empty results: the random plays have to give more than
    // 1000 found lines over all the rounds.
    EXPECT_GT(hits, 1000);
}

TEST(MatchingFinder, AsciiAnyCaseAgainstANaiveSearch) {
    std::mt19937 random(7);
    // @ and ` (64 and 96) and [ and { (91 and 123) lie 32 apart like a capital and its small
    // letter, but are no letters. A finder that cleared that bit without checking for a letter
    // would confuse them. The last two bytes are drawn singly, so broken UTF-8 occurs too.
    const char alphabet[] = "aAbB@`[{z\xC3\xA9";
    const auto small = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const std::size_t size = random() % 100;
        // `sizeof` counts the closing zero byte of the string, hence the - 1. The text may be
        // empty, while the needle below has one to four bytes.
        for (std::size_t i = 0; i < size; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
        std::string needle;
        const std::size_t length = 1 + random() % 4;
        for (std::size_t i = 0; i < length; ++i)
            needle += alphabet[random() % (sizeof alphabet - 1)];
        std::string lowered = needle;
        for (char& c : lowered) c = small(c);
        std::size_t expected = std::string::npos;
        // The sum on the left avoids a subtraction that would wrap around when the text is shorter
        // than the needle. The loop stops at the first match, which is the one the finder must
        // return.
        for (std::size_t at = 0; at + length <= text.size() && expected == std::string::npos;
             ++at) {
            std::size_t i = 0;
            while (i < length && small(text[at + i]) == lowered[i]) ++i;
            if (i == length) expected = at;
        }
        // The finder gets the needle as drawn, capitals included, so folding the needle is part of
        // what is tested.
        const AsciiFoldFinder finder(needle.data(), needle.size());
        const char* found = finder.find(text.data(), text.data() + text.size());
        EXPECT_EQ(
            found == nullptr ? std::string::npos : static_cast<std::size_t>(found - text.data()),
            expected)
            << needle << " in " << text;
    }
}
