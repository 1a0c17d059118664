// Mapped documents through the builder and the real parser: what becomes the play's title, its
// acts, scenes, speeches and lines, their numbers and citations, at every chunk size.
#include "plays/VocabularyMapper.h"

#include <gtest/gtest.h>

#include <string>

#include "plays/ActElement.h"
#include "plays/DocumentBuilder.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"
#include "support/ChunkFeeder.h"
#include "support/ElementScript.h"
#include "xml/XmlStreamParser.h"

namespace {

const std::string ns = "http://www.tei-c.org/ns/1.0";

std::string textOf(const BoundElement* element) {
    // A dash means there is no element or no text, while "[]" means a text that is present but
    // empty. The expected rows rely on the difference: an empty head gives "1[]", a division
    // without any head gives "2-".
    if (element == nullptr || element->text() == nullptr) return "-";
    return "[" + std::string(element->text()) + "]";
}

/// The play as the reports see it: its title, then one row a line, "act scene speech line" by
/// the numbering, each with its title, speaker or text, and the line's citation after "@".
std::string listPlay(const DocumentBuilder& builder) {
    const PlayElement* play = builder.play();
    if (play == nullptr) return "no play";
    // Positions in the tree and printed numbers are different things. When an act is interrupted
    // by a nested one, tree positions 0, 1, 2 and 3 carry the act numbers 1, 2, 1 and 3, so every
    // number is looked up by position and never computed from the loop index.
    const PlayNumbering& numbers = builder.numbering();
    std::string out = "title " + textOf(play->singleChild()) + "\n";
    for (int a = 0; a < play->repeatedCount(); ++a) {
        const ActElement* act = play->repeatedAt(a);
        for (int s = 0; s < act->repeatedCount(); ++s) {
            const SceneElement* scene = act->repeatedAt(s);
            for (int p = 0; p < scene->repeatedCount(); ++p) {
                const SpeechElement* speech = scene->repeatedAt(p);
                for (int l = 0; l < speech->repeatedCount(); ++l) {
                    out += std::to_string(numbers.actNumber(a)) + textOf(act->singleChild()) + " " +
                           std::to_string(numbers.sceneNumber(a, s)) +
                           textOf(scene->singleChild()) + " " +
                           std::to_string(numbers.speechNumber(a, s, p)) +
                           textOf(speech->singleChild()) + " " + std::to_string(l + 1) +
                           textOf(speech->repeatedAt(l));
                    // Lines without a number of their own have a null citation, and their row then
                    // simply ends after the text.
                    const char* citation = numbers.citation(a, s, p, l);
                    if (citation != nullptr) out += " @" + std::string(citation);
                    out += "\n";
                }
                // A speech without lines would otherwise leave no row at all, and a lost speech
                // could not be told from an empty one.
                if (speech->repeatedCount() == 0)
                    out += std::to_string(numbers.speechNumber(a, s, p)) + " no lines\n";
            }
        }
    }
    return out;
}

/// Binds `document` fed `chunk` bytes at a time, warnings to `warnings` (none: silent);
/// `accepted` says whether it parsed.
std::string bindAndList(const std::string& document, std::size_t chunk, bool* accepted = nullptr,
                        std::FILE* warnings = nullptr) {
    DocumentBuilder builder(warnings);
    XmlStreamParser parser(&builder, true);
    char* errorText = nullptr;
    const bool ok =
        feedInChunks(parser, document.data(), document.size(), chunk, errorText, nullptr);
    delete[] errorText;
    if (accepted != nullptr) *accepted = ok;
    // Checked on every binding, so a wrong listing cannot be the result of a failed allocation.
    EXPECT_FALSE(builder.droppedData());
    // The listing is copied into a string while the builder is alive, because the elements and
    // citations it reads are reached through the builder.
    return listPlay(builder);
}

// The default header gives the title row "title [T]". Passing an empty header leaves the title
// statement empty, which gives "title -".
std::string play(const std::string& body, const std::string& header = "<title>T</title>") {
    return "<TEI xmlns=\"" + ns + "\"><teiHeader><fileDesc><titleStmt>" + header +
           "</titleStmt></fileDesc></teiHeader><text><body>" + body + "</body></text></TEI>";
}

struct Case {
    const char* name;
    std::string document;
    std::string expected;
};

void runCases(const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Each chunk size cuts tags, attribute values and texts at other places, yet the listing
        // must come out the same. State that the mapper fails to carry from one piece to the next
        // shows up here as a difference between sizes.
        for (const std::size_t chunk : feedChunkSizes) {
            bool accepted = false;
            EXPECT_EQ(bindAndList(cases[i].document, chunk, &accepted), cases[i].expected)
                << cases[i].name << ", chunks of " << chunk;
            // Acceptance is checked apart from the listing, because a parse that fails late can
            // still leave a complete looking tree.
            EXPECT_TRUE(accepted) << cases[i].name;
        }
    }
}

// Used once, this adds one row ending in "1[A] 1[x] @9". The 9 comes from the line's own
// attribute, while the 1 before the text is its position in the speech, so the two cannot be
// confused.
const std::string speech = "<sp><speaker>A</speaker><l n=\"9\">x</l></sp>";

/// `count` declarations of prefixes that no name uses.
std::string manyPrefixes(int count) {
    std::string declarations;
    for (int i = 0; i < count; ++i)
        declarations += " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
    return declarations;
}

}  // namespace

// The namespace decides, not the prefix. In the prefixed case the bare l belongs to no namespace
// and is left out, while u:l counts because its prefix is bound to the same name. In the case of
// depth, t means another namespace inside x, the right one again inside y, and its first meaning
// after x closes, so only "deep" and "back" become lines.
TEST(VocabularyMapper, WhichDocumentsAreMapped) {
    const Case cases[] = {
        {"default namespace", "<TEI xmlns=\"" + ns + "\"><text>" + speech + "</text></TEI>",
         "title -\n0- 0- 1[A] 1[x] @9\n"},
        {"prefixed",
         "<t:TEI xmlns:t=\"" + ns +
             "\"><t:text><t:sp><t:speaker>A</t:speaker><t:l>x</t:l>"
             "<l>not ours</l><u:l xmlns:u=\"" +
             ns + "\">y</u:l></t:sp></t:text></t:TEI>",
         "title -\n0- 0- 1[A] 1[x]\n0- 0- 1[A] 2[y]\n"},
        {"a child in another namespace",
         "<TEI xmlns=\"" + ns +
             "\"><text><sp><speaker>A</speaker><x xmlns=\"urn:other\"><l>no</l>"
             "</x><l>yes</l></sp></text></TEI>",
         "title -\n0- 0- 1[A] 1[yes]\n"},
        {"no namespace", "<TEI><text>" + speech + "</text></TEI>", "no play"},
        {"another namespace", "<TEI xmlns=\"urn:x\"><text>" + speech + "</text></TEI>", "no play"},
        {"an empty prefix is none",
         "<TEI xmlns=\"" + ns + "\"><text><sp><x xmlns:=\"" + ns +
             "\"><:l>a</:l></x><l>b</l>"
             "</sp></text></TEI>",
         "title -\n0- 0- 1- 1[b]\n"},
        {"an undeclared prefix", "<t:TEI><t:text/></t:TEI>", "no play"},
        // Enough prefixes at once that their table grows while the inner ones are in scope.
        {"a prefix redeclared at depth",
         "<t:TEI xmlns:t=\"" + ns + "\"><t:text><t:sp><t:speaker>A</t:speaker><x " +
             manyPrefixes(40) + " xmlns:t=\"urn:other\"><t:l>no</t:l><y xmlns:t=\"" + ns +
             "\"><t:l>deep</t:l></y><t:l>no</t:l></x><t:l>back</t:l></t:sp></t:text></t:TEI>",
         "title -\n0- 0- 1[A] 1[deep]\n0- 0- 1[A] 2[back]\n"},
        {"another top element",
         "<teiCorpus xmlns=\"" + ns + "\"><TEI><text>" + speech + "</text></TEI></teiCorpus>",
         "no play"},
        {"a play of our own", "<PLAY xmlns=\"" + ns + "\"><TITLE>P</TITLE></PLAY>", "title [P]\n"},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// A title typed "main" wins over an untyped one, which wins over one of another type, and among
// equals the first stays. The choice is confined to the first title statement standing directly in
// the file description: "yes" is kept although a later statement offers a main title, and the one
// inside sourceDesc is never considered.
TEST(VocabularyMapper, ThePlaysTitle) {
    const Case cases[] = {
        {"main first",
         play("",
              "<title>a</title><title type=\"main\">b</title>"
              "<title type=\"main\">c</title>"),
         "title [b]\n"},
        {"untyped before another type",
         play("", "<title type=\"sub\">a</title><title>b</title><title>c</title>"), "title [b]\n"},
        {"else the first", play("", "<title type=\"sub\">a</title><title type=\"x\">b</title>"),
         "title [a]\n"},
        {"folded and trimmed, notes left out",
         play("", "<title>\n  The <hi>Tragedy</hi>\tof <note>n</note> X  </title>"),
         "title [The Tragedy of X]\n"},
        {"only the header's title statement",
         "<TEI xmlns=\"" + ns +
             "\"><teiHeader><fileDesc><sourceDesc><titleStmt><title>no</title>"
             "</titleStmt></sourceDesc><titleStmt><title>yes</title></titleStmt>"
             "<titleStmt><title type=\"main\">later</title></titleStmt>"
             "</fileDesc></teiHeader><text/></TEI>",
         "title [yes]\n"},
        {"a title inside a title is its text", play("", "<title>A <title>B</title></title>"),
         "title [A B]\n"},
        {"none", play("", ""), "title -\n"},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// Number 0 stands for "in no act" or "in no scene", and real ones count from 1. Counting resumes
// after an interruption: speeches around a scene are 1 and 2 of scene 0, and an epilogue is scene
// 2 outside the acts because the prologue was scene 1. With no act type, a speech under P and L
// has P as its act and L as its scene, while a later one directly in P has P as its scene, hence
// "0- 1[P]".
TEST(VocabularyMapper, ActsScenesAndSpeechesAreNumberedByTheirDivisions) {
    const Case cases[] = {
        {"acts with scenes",
         play("<div type=\"act\"><head>ACT 1</head><div type=\"scene\"><head>Scene 1</head>" +
              speech + speech + "</div><div type=\"scene\">" + speech + "</div></div>" +
              "<div type=\"ACT\"><head> ACT  2 </head><div type=\"scene\"><head/>" + speech +
              "</div></div>"),
         "title [T]\n1[ACT 1] 1[Scene 1] 1[A] 1[x] @9\n1[ACT 1] 1[Scene 1] 2[A] 1[x] @9\n"
         "1[ACT 1] 2- 1[A] 1[x] @9\n2[ACT 2] 1[] 1[A] 1[x] @9\n"},
        {"acts only, typed acte",
         play("<div type=\"Acte\"><head>I</head>" + speech + speech + "</div><div type=\"acte\">" +
              speech + "</div>"),
         "title [T]\n1[I] 0- 1[A] 1[x] @9\n1[I] 0- 2[A] 1[x] @9\n2- 0- 1[A] 1[x] @9\n"},
        {"scenes only",
         play("<div type=\"scene\"><head>S1</head>" + speech + "</div><div type=\"tableau\">" +
              speech + "</div>"),
         "title [T]\n0- 1[S1] 1[A] 1[x] @9\n0- 2- 1[A] 1[x] @9\n"},
        {"no divisions", play(speech + speech),
         "title [T]\n0- 0- 1[A] 1[x] @9\n0- 0- 2[A] 1[x] @9\n"},
        {"without an act type, the outermost division is the act",
         play("<div type=\"part\"><head>P</head><div type=\"x\"><div type=\"location\"><head>L"
              "</head>" +
              speech + "</div></div>" + speech + "</div>"),
         "title [T]\n1[P] 1[L] 1[A] 1[x] @9\n0- 1[P] 1[A] 1[x] @9\n"},
        {"a prologue before the acts and an epilogue after them",
         play("<div type=\"prologue\"><head>PRO</head>" + speech + "</div><div type=\"act\">" +
              speech + "</div><div type=\"epilogue\"><head>EPI</head>" + speech + "</div>"),
         "title [T]\n0- 1[PRO] 1[A] 1[x] @9\n1- 0- 1[A] 1[x] @9\n0- 2[EPI] 1[A] 1[x] @9\n"},
        {"speeches directly in an act, around a scene",
         play("<div type=\"act\">" + speech + "<div type=\"scene\">" + speech + "</div>" + speech +
              "</div>"),
         "title [T]\n1- 0- 1[A] 1[x] @9\n1- 1- 1[A] 1[x] @9\n1- 0- 2[A] 1[x] @9\n"},
        {"a scene typed as an act inside an act",
         play("<div type=\"act\"><head>A4</head><div type=\"scene\">" + speech +
              "</div><div type=\"act\"><head>S4</head>" + speech + "</div><div type=\"scene\">" +
              speech + "</div></div><div type=\"act\">" + speech + "</div>"),
         "title [T]\n1[A4] 1- 1[A] 1[x] @9\n2[S4] 0- 1[A] 1[x] @9\n1[A4] 2- 1[A] 1[x] @9\n"
         "3- 0- 1[A] 1[x] @9\n"},
        {"a division without speeches is no act",
         play("<div type=\"castList\"><head>Persons</head><p>Many</p></div><div type=\"act\">" +
              speech + "</div>"),
         "title [T]\n1- 0- 1[A] 1[x] @9\n"},
        {"only the first head, and only before the first speech",
         play("<div type=\"act\"><head>a</head><head>b</head>" + speech +
              "</div><div type=\"act\">" + speech + "<head>late</head></div>"),
         "title [T]\n1[a] 0- 1[A] 1[x] @9\n2- 0- 1[A] 1[x] @9\n"},
        {"front and back count, speeches outside the text do not",
         "<TEI xmlns=\"" + ns + "\"><teiHeader>" + speech + "</teiHeader><text><front>" + speech +
             "</front><body/><back>" + speech + "</back></text>" + speech + "</TEI>",
         "title -\n0- 0- 1[A] 1[x] @9\n0- 0- 2[A] 1[x] @9\n"},
        {"a header after the text",
         "<TEI xmlns=\"" + ns + "\"><text>" + speech +
             "</text><teiHeader><fileDesc><titleStmt>"
             "<title>Late</title></titleStmt></fileDesc></teiHeader></TEI>",
         "title [Late]\n0- 0- 1[A] 1[x] @9\n"},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// A line break ends the current line and gives its number to the next one, and a piece of only
// white space makes no line. In the prose case the white space before break 4 is dropped, "first
// line" gets 4 and "second" gets 5. "lead" and "tail" have no number, and break 6 vanishes with
// the blank after it. A number also waits across left-out text: 7 passes over the stage direction
// and lands on "letter".
TEST(VocabularyMapper, LinesAreVerseLinesAndThePrintedLinesOfProse) {
    const Case cases[] = {
        {"verse, in line groups too",
         play("<sp><speaker>A</speaker><l n=\"1.1.1\">one</l><lg><l n=\"1.1.2\">two</l></lg>"
              "<l>three</l></sp>"),
         "title [T]\n0- 0- 1[A] 1[one] @1.1.1\n0- 0- 1[A] 2[two] @1.1.2\n0- 0- 1[A] 3[three]\n"},
        {"prose cut at its line breaks",
         play("<sp><speaker>A</speaker><p>\n  <lb n=\"4\"/>first line <lb n=\"5\"/>second\n"
              "</p><ab>lead <lb/>tail<lb n=\"6\"/>  </ab><p>one piece</p></sp>"),
         "title [T]\n0- 0- 1[A] 1[first line] @4\n0- 0- 1[A] 2[second] @5\n0- 0- 1[A] 3[lead]\n"
         "0- 0- 1[A] 4[tail]\n0- 0- 1[A] 5[one piece]\n"},
        {"a line break outside any block begins a line too",
         play("<sp><speaker>A</speaker><lb n=\"7\"/><stage>reads</stage><q>letter <lb n=\"8\"/>"
              "end</q></sp>"),
         "title [T]\n0- 0- 1[A] 1[letter] @7\n0- 0- 1[A] 2[end] @8\n"},
        {"a line break inside a verse line cuts it",
         play("<sp><speaker>A</speaker><l><q>\n<lb n=\"1\"/>a <lb n=\"2\"/>b</q></l></sp>"),
         "title [T]\n0- 0- 1[A] 1[a] @1\n0- 0- 1[A] 2[b] @2\n"},
        {"verse inside prose, and the rest of the prose",
         play("<sp><speaker>A</speaker><p>before<l n=\"3\">song</l>after</p></sp>"),
         "title [T]\n0- 0- 1[A] 1[before]\n0- 0- 1[A] 2[song] @3\n0- 0- 1[A] 3[after]\n"},
        {"blank pieces and empty verse lines are no lines",
         play("<sp><speaker>A</speaker><l n=\"1\"/><l> <stage>s</stage> </l><p><lb n=\"2\"/></p>"
              "<l n=\"3\">x</l></sp>"),
         "title [T]\n0- 0- 1[A] 1[x] @3\n"},
        {"white space in a number folded as in a text, a blank one none",
         play("<sp><speaker>A</speaker><l n=\"&#10; 3.1&#13;&#10;64&#9;\">x</l>"
              "<l n=\"&#10;\">y</l></sp>"),
         "title [T]\n0- 0- 1[A] 1[x] @3.1 64\n0- 0- 1[A] 2[y]\n"},
        {"text outside lines is nobody's",
         play("<sp><speaker>A</speaker>loose<l>x</l>loose<head>Song</head></sp>"),
         "title [T]\n0- 0- 1[A] 1[x]\n"},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// Only a speaker standing directly in the outer speech, and only the first, names it. One inside a
// verse line is part of that line's text, which gives "y C", and the speaker of a nested speech is
// dropped while its lines join the outer speech. White space means the ASCII kinds: a line feed
// written as a reference folds to a space, but the no-break space keeps its two bytes.
TEST(VocabularyMapper, TextsAndSpeakers) {
    const Case cases[] = {
        {"white space folded, ends trimmed, unspoken text left out",
         play("<sp><speaker>\n  LADY <hi>M.</hi> <stage>aside</stage></speaker><l>\t’Tis  <hi>"
              "the</hi>\n<note>gloss</note> time<figure><figDesc>a</figDesc></figure>. </l></sp>"),
         "title [T]\n0- 0- 1[LADY M.] 1[’Tis the time.]\n"},
        {"the first speaker child; a later one and one inside a line",
         play("<sp><speaker>A</speaker><l>x</l><speaker>B</speaker><l>y <speaker>C</speaker>"
              "</l></sp>"),
         "title [T]\n0- 0- 1[A] 1[x]\n0- 0- 1[A] 2[y C]\n"},
        {"no speaker, and a speech without lines",
         play("<sp><l>x</l></sp><sp><speaker>B</speaker></sp>"),
         "title [T]\n0- 0- 1- 1[x]\n2 no lines\n"},
        {"a speech inside a speech is part of it",
         play("<sp><speaker>A</speaker><l>x</l><sp><speaker>B</speaker><l>y</l></sp></sp>"),
         "title [T]\n0- 0- 1[A] 1[x]\n0- 0- 1[A] 2[y]\n"},
        {"long words, long runs of white space, and bytes past ASCII",
         play("<sp><speaker>A</speaker><l>  abcdefghijklmnop\tqrstuvwxyz0123456789   \n\n  "
              "ABCDEFGHIJ KLMNOPQRSTUVWXYZabcdefgh \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
              "\xc3\xa9 x\n</l></sp>"),
         "title [T]\n0- 0- 1[A] 1[abcdefghijklmnop qrstuvwxyz0123456789 ABCDEFGHIJ "
         "KLMNOPQRSTUVWXYZabcdefgh \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 x]\n"},
        {"entities and character references",
         play("<sp><speaker>A&amp;B</speaker><l>&#x2019;tis&#160;so&#10;now</l></sp>"),
         "title [T]\n0- 0- 1[A&B] 1[’tis\xc2\xa0so now]\n"},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// The white space of a text is found sixteen and thirty-two bytes at a time: every kind of it, at
// every place of lines around those sizes, folds as one space, and the ends are trimmed.
TEST(VocabularyMapper, WhiteSpaceAtEveryPlaceOfALongLine) {
    // The kinds differ in length as well as in character. Runs of two and three have to shrink to
    // one space, while a single space inside a text must stay as it is.
    const char* const whites[] = {"  ", "\t", "\n", " \r ", " "};
    for (std::size_t length = 1; length <= 40; ++length) {
        // The literal has exactly 40 characters, the largest length the loop asks for. Raising the
        // bound means lengthening the literal too, since this constructor reads as many characters
        // as it is told.
        const std::string letters = std::string("abcdefghijklmnopqrstuvwxyz0123456789ABCD", length);
        // The place runs from before the first letter to after the last, both included, so
        // trimming at either end is covered. That makes 860 places over all lengths, and with five
        // kinds of white space and two chunk sizes 8600 bindings.
        for (std::size_t at = 0; at <= length; ++at) {
            for (const char* white : whites) {
                const std::string text = letters.substr(0, at) + white + letters.substr(at);
                std::string expected = letters.substr(0, at);
                // White space at either end is trimmed, so a space is expected only between
                // letters. For "abc" with a tab, place 1 gives "a bc", while places 0 and 3 both
                // give "abc".
                if (at > 0 && at < length) expected += ' ';
                expected += letters.substr(at);
                const std::string document =
                    play("<sp><speaker>A</speaker><l>" + text + "</l></sp>");
                for (const std::size_t chunk : {std::size_t{0}, std::size_t{7}}) {
                    EXPECT_EQ(bindAndList(document, chunk),
                              "title [T]\n0- 0- 1[A] 1[" + expected + "]\n")
                        << "\"" << text << "\", chunks of " << chunk;
                }
            }
        }
    }
}

// A speaker text that names as many as the speech's `who` lists is that many speakers.
TEST(VocabularyMapper, ASpeakerTextNamingSeveral) {
    struct SpeakersCase {
        const char* who;  ///< none: no attribute
        const char* speaker;
        const char* expected;  ///< the speakers in order, joined by "|"
    };
    // The text is cut only when the pieces are as many as the entries in the list, and the entries
    // themselves are not compared with the names. In "PAGE, SHALLOW, and SLENDER" the comma and
    // the word after it are one separator, giving three names for three entries. A period closing
    // the last name is given to the earlier ones too, as in "ZAR.". Joining words count only as
    // whole words, so "Sandy" and "BRAND UNDINE" are not cut inside. "A/ /" has just one name that
    // is not blank and stays whole.
    const SpeakersCase cases[] = {
        {"#Cornelius #Voltemand", "CORNELIUS/ VOLTEMAND", "CORNELIUS|VOLTEMAND"},
        {" #a\n\t#b ", "ALBANY/CORNWALL", "ALBANY|CORNWALL"},
        {"#a #b #c", "PAGE, SHALLOW, and SLENDER", "PAGE|SHALLOW|SLENDER"},
        {"#a #b", "MISTRESS FORD and MISTRESS PAGE", "MISTRESS FORD|MISTRESS PAGE"},
        {"#a #b", "WREN &amp; MOSS", "WREN|MOSS"},
        {"#a #b #c", "ZAR, IWANOW UND CHOR.", "ZAR.|IWANOW.|CHOR."},
        {"#a #b",
         "Dr. Kegel und K\xc3\xa4"
         "ferstein.",
         "Dr. Kegel.|K\xc3\xa4"
         "ferstein."},
        {"#a #b", "ROSEN<hi>CRANTZ</hi>/\n   GUILDENSTERN <stage>aside</stage>",
         "ROSENCRANTZ|GUILDENSTERN"},
        // Not as many names as `who` lists, or no list: one speaker, as written.
        {"#a #b", "BOTH", "BOTH"},
        {"#a #b", "SHALLOW, PAGE, ETC.", "SHALLOW, PAGE, ETC."},
        {"#a #b", "MOSS/WREN/FERRYMAN", "MOSS/WREN/FERRYMAN"},
        {"#a #b", "A/ /", "A/ /"},
        {"#a", "HORATIO/MARCELLUS", "HORATIO/MARCELLUS"},
        {nullptr, "HORATIO/MARCELLUS", "HORATIO/MARCELLUS"},
        {"#a #b", "Sandy, Andrew", "Sandy|Andrew"},
        {"#a #b", "BRAND UNDINE", "BRAND UNDINE"},
        {"#a #b", "", ""},
    };
    for (const SpeakersCase& c : cases) {
        // A null list leaves the attribute out altogether, which is a different input from an
        // attribute with an empty value.
        const std::string sp =
            c.who == nullptr ? "<sp>" : "<sp who=\"" + std::string(c.who) + "\">";
        const std::string document = play(sp + "<speaker>" + c.speaker + "</speaker><l>x</l></sp>");
        for (const std::size_t chunk : feedChunkSizes) {
            // The builder lives for the whole round, because the speech and its speakers are read
            // from its tree after parsing.
            DocumentBuilder builder(nullptr);
            XmlStreamParser parser(&builder, true);
            char* errorText = nullptr;
            EXPECT_TRUE(
                feedInChunks(parser, document.data(), document.size(), chunk, errorText, nullptr));
            delete[] errorText;
            const SpeechElement* speech =
                builder.play()->repeatedAt(0)->repeatedAt(0)->repeatedAt(0);
            std::string names;
            // The speech holds its last speaker and each speaker leads to the one before, so names
            // are put in front. For two speakers the text is first "VOLTEMAND" and then
            // "CORNELIUS|VOLTEMAND".
            for (const SpeakerElement* speaker = speech->singleChild(); speaker != nullptr;
                 speaker = speaker->earlier()) {
                // A speaker without text is read as an empty name, since building a string from a
                // null pointer is not allowed.
                const std::string text = speaker->text() != nullptr ? speaker->text() : "";
                // The first round is recognised by the element and not by an empty result. If the
                // last speaker had no text, the separator would still be written and the missing
                // name would show.
                names = speaker == speech->singleChild() ? text : text + "|" + names;
            }
            EXPECT_EQ(names, c.expected) << c.speaker << ", chunks of " << chunk;
        }
    }
}

TEST(VocabularyMapper, ThePlayVocabularysWarningsAreNotWritten) {
    // No act, scene, title or speaker here is missing by the mapping's rules.
    const std::string document =
        play("<sp><l>a</l></sp><div type=\"act\"><sp><l>b</l></sp></div>", "");
    // The stream is handed to the builder through the binding helper, so a warning would really be
    // captured here, unlike in the other tests, which pass none.
    CapturedStream warnings;
    bool accepted = false;
    // The listing is checked as well, so the silence below belongs to a document that was bound:
    // one speech outside any act, then one in act 1, both without title, scene or speaker.
    EXPECT_EQ(bindAndList(document, 0, &accepted, warnings.get()),
              "title -\n0- 0- 1- 1[a]\n1- 0- 1- 1[b]\n");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(warnings.contents(), "");
}
