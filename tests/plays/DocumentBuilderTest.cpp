// The document builder driven by the real stream parser: which events shape the tree.
#include "plays/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "binding/DocumentStorage.h"

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/StageDirectionElement.h"
#include "plays/TitleElement.h"
#include "support/ChunkFeeder.h"
#include "support/ElementScript.h"
#include "support/StarvedAllocation.h"
#include "xml/XmlStreamParser.h"

namespace {

/// The tree bound from `document` fed in chunks of `chunk` bytes; the `starved`-th allocation
/// fails (none for 0), and `dropped` tells whether the builder said it lost something.
std::string bind(const std::string& document, std::size_t chunk, bool* accepted = nullptr,
                 long starved = 0, bool* dropped = nullptr, bool containerText = true) {
    starveAllocation(starved);
    DocumentBuilder builder(nullptr);
    builder.keepContainerText(containerText);
    XmlStreamParser parser(&builder, true);
    char* errorText = nullptr;
    const bool ok =
        feedInChunks(parser, document.data(), document.size(), chunk, errorText, nullptr);
    delete[] errorText;
    if (accepted != nullptr) *accepted = ok;
    if (dropped != nullptr) *dropped = builder.droppedData();
    std::string out;
    describeTree(builder.play(), 0, out);
    return out;
}

std::string bindStarved(const std::string& document, long starved, bool& dropped,
                        bool containerText) {
    bool* const noVerdict = nullptr;
    return bind(document, std::size_t{1024}, noVerdict, starved, &dropped, containerText);
}

std::string fixtureText(const char* name) {
    std::ifstream file(std::string(PLAYSEARCH_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// A play bound from `document` in one piece, with all its text or not.
struct BoundPlay {
    BoundPlay(const std::string& document, bool allText) : builder(nullptr) {
        builder.bindAllText(allText);
        XmlStreamParser parser(&builder, true);
        char* errorText = nullptr;
        int errorLine = 0;
        accepted = parser.parse(document.data(), static_cast<int>(document.size()), true, errorText,
                                &errorLine);
        delete[] errorText;
    }
    std::string tree() const {
        std::string out;
        describeTree(builder.play(), 0, out);
        return out;
    }
    DocumentBuilder builder;
    bool accepted = false;
};

}  // namespace

TEST(DocumentBuilder, NoPlayBeforeTheTopElementThenAtOnce) {
    DocumentBuilder builder(nullptr);
    EXPECT_EQ(builder.play(), nullptr);
    const char* none[] = {nullptr};
    builder.startElement("PLAY", none);
    ASSERT_NE(builder.play(), nullptr);
    EXPECT_STREQ(builder.play()->elementName(), "PLAY");
}

TEST(DocumentBuilder, OnlyStructureAndTextShapeTheTree) {
    const std::string document =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE PLAY [<!ENTITY who \"BEA\"><!NOTATION n SYSTEM \"x\">]>\n"
        "<!-- before -->\n"
        "<PLAY lang=\"en\"><?render fast?><TITLE>T&amp;T</TITLE>\n"
        "<ACT n=\"1\"><TITLE>I</TITLE><SCENE><TITLE>S</TITLE>\n"
        "<SPEECH><SPEAKER>&who;</SPEAKER>\n"
        "<LINE a=\"ignored\"><![CDATA[<raw>]]> &#x41;<!-- c -->nd on</LINE>\n"
        "</SPEECH></SCENE></ACT></PLAY>\n";
    const std::string expected =
        "PLAY [\n]\n"
        "  TITLE [T&T]\n"
        "  ACT []\n"
        "    TITLE [I]\n"
        "    SCENE [\n]\n"
        "      TITLE [S]\n"
        "      SPEECH [\n\n]\n"
        "        SPEAKER [BEA]\n"
        "        LINE [<raw> And on]\n";
    for (std::size_t chunk : feedChunkSizes) {
        bool accepted = false;
        EXPECT_EQ(bind(document, chunk, &accepted), expected) << "chunk " << chunk;
        EXPECT_TRUE(accepted);
    }
}

TEST(DocumentBuilder, OtherTopElementGivesNoPlay) {
    bool accepted = false;
    EXPECT_EQ(bind("<BOOK><PLAY><TITLE>x</TITLE></PLAY></BOOK>", 1024, &accepted), "");
    EXPECT_TRUE(accepted);
}

// What stands in the place of a play is told by the first start tag's name, as written.
TEST(DocumentBuilder, KeepsTheTopElementName) {
    const struct Case {
        const char* document;
        const char* name;
    } cases[] = {
        {"<BOOK><PLAY><TITLE>x</TITLE></PLAY></BOOK>", "BOOK"},
        {"<?xml version=\"1.0\"?><!-- c --><PLAY><ACT/></PLAY>", "PLAY"},
        {"<tei:TEI xmlns:tei=\"http://www.tei-c.org/ns/1.0\"><tei:text/></tei:TEI>", "tei:TEI"},
    };
    for (const Case& c : cases) {
        DocumentBuilder builder(nullptr);
        EXPECT_EQ(builder.topElementName(), "");
        XmlStreamParser parser(&builder, true);
        char* errorText = nullptr;
        const std::string document = c.document;
        EXPECT_TRUE(feedInChunks(parser, document.data(), document.size(), 3, errorText, nullptr));
        delete[] errorText;
        EXPECT_EQ(builder.topElementName(), c.name);
    }
}

TEST(DocumentBuilder, FailedParseKeepsWhatWasBoundSoFar) {
    bool accepted = true;
    EXPECT_EQ(bind("<PLAY><TITLE>Half</TITLE><ACT><TITLE>open", 1024, &accepted),
              "PLAY\n  TITLE [Half]\n  ACT\n    TITLE [open]\n");
    EXPECT_FALSE(accepted);
}

namespace {

// Every allocation of a binding in turn fails: the builder says that it lost something exactly
// when its tree differs from the whole one (a failure that costs nothing, such as giving back
// spare room, must not be told). Both with container text and without, whose child arrays hold
// no text.
void expectEveryLossTold(const std::string& document) {
    for (const bool containerText : {true, false}) {
        SCOPED_TRACE(containerText ? "keeping container text" : "without container text");
        bool dropped = true;
        const std::string whole = bindStarved(document, 0, dropped, containerText);
        EXPECT_FALSE(dropped);
        const long allocations = allocationsSinceStarving();
        // Pooled, a document asks the heap for its chunks alone, so only those can fail here; on
        // the plain heap (CI's sanitizer build) every element, array and text is an allocation of
        // its own.
        ASSERT_GT(allocations, DocumentStorage().pooled() ? 1 : 10);
        int told = 0;
        for (long n = 1; n <= allocations; ++n) {
            const std::string tree = bindStarved(document, n, dropped, containerText);
            EXPECT_EQ(dropped, tree != whole) << "allocation " << n << " failed; tree:\n" << tree;
            told += dropped ? 1 : 0;
        }
        EXPECT_GT(told, allocations / 2) << told << " of " << allocations;
    }
}

}  // namespace

TEST(DocumentBuilder, TellsExactlyWhenItsTreeLostSomething) {
    expectEveryLossTold(
        "<PLAY><TITLE>T</TITLE><ACT><TITLE>I</TITLE><SCENE><TITLE></TITLE><SPEECH>"
        "<SPEAKER>A</SPEAKER><LINE>one &amp; two, and a line long enough to outgrow a block</LINE>"
        "<LINE/><LINE>three</LINE></SPEECH></SCENE></ACT></PLAY>");
}

// The same where texts move: container text before the first child, which then moves into the
// child array, arrays that grow through several sizes, and a speaker and a line that grow in
// pieces past 64 bytes and are cut to size at their close. (A replaced child has no place here:
// losing the one that a later one replaces leaves the same tree.)
TEST(DocumentBuilder, TellsExactlyWhenMovedTextsAndGrownArraysLostSomething) {
    std::string document =
        "<PLAY>\n <TITLE>T</TITLE>\n <ACT>\n  <SCENE>\n  <SPEECH>\n"
        "   <SPEAKER>A &amp; B &amp; C, "
        "who speak together, in a speaker's text of more than 64 bytes"
        "</SPEAKER>\n";
    for (int line = 0; line < 14; ++line)
        document += "   <LINE>line " + std::to_string(line) + "</LINE>\n";
    document +=
        "   <LINE>a line &amp; its pieces, which grow past 64 bytes &amp; more, "
        "and are cut at the close</LINE>\n  </SPEECH>\n  </SCENE>\n </ACT>\n</PLAY>\n";
    expectEveryLossTold(document);
}

TEST(DocumentBuilder, LineTextsLieBackToBackInDocumentOrder) {
    if (!DocumentStorage().pooled()) GTEST_SKIP() << "built to take every block from the heap";
    // Lines that arrive in one piece, in several (a reference, a split chunk), with a skipped
    // child inside, empty, and with speeches, titles and speakers growing texts between them.
    std::string document = "<PLAY><TITLE>T</TITLE><ACT><TITLE>A</TITLE><SCENE><TITLE>S</TITLE>\n";
    for (int speech = 0; speech < 300; ++speech) {
        document += "<SPEECH><SPEAKER>WHO " + std::to_string(speech) + "</SPEAKER>\n";
        for (int line = 0; line <= speech % 4; ++line) {
            document += "<LINE>line " + std::to_string(line) + " of speech &amp; more" +
                        (line == 1 ? "<STAGEDIR>aside</STAGEDIR> after" : "") + "</LINE>\n";
        }
        document += "<LINE/></SPEECH>\n";
    }
    document += "</SCENE></ACT></PLAY>\n";
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{7}, std::size_t{1024}}) {
        SCOPED_TRACE(chunk);
        DocumentBuilder builder(nullptr);
        XmlStreamParser parser(&builder, true);
        char* errorText = nullptr;
        ASSERT_TRUE(
            feedInChunks(parser, document.data(), document.size(), chunk, errorText, nullptr));
        const SceneElement* scene = builder.play()->repeatedAt(0)->repeatedAt(0);
        const LineElement* previous = nullptr;
        int breaks = 0;
        for (std::int32_t s = 0; s < scene->repeatedCount(); ++s) {
            const SpeechElement* speech = scene->repeatedAt(s);
            for (std::int32_t l = 0; l < speech->repeatedCount(); ++l) {
                const LineElement* line = speech->repeatedAt(l);
                ASSERT_NE(line->text(), nullptr);
                if (previous != nullptr) {
                    // Elements in document order too: a search reads memory forwards.
                    EXPECT_GT(line, previous);
                    // Only where a chunk of the region ends may a text start elsewhere.
                    if (line->text() != previous->text() + previous->textSize()) ++breaks;
                }
                previous = line;
            }
        }
        EXPECT_LE(breaks, 3);
    }
}

// Every speaker of a speech is kept, the last as the speech's single child holding the earlier.
TEST(DocumentBuilder, TextsOfEveryShortLengthKeepTheirBytes) {
    // Each length around the copies' steps (1, 4, 8, 16, 32, 64 bytes), as one piece and as two
    // split by a reference, for a line's text in its region and for a speaker's own block.
    std::string document = "<PLAY><ACT><SCENE>\n";
    std::vector<std::string> expected;
    const char* const letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t length = 0; length <= 140; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += letters[(i * 7 + length) % 52];
        for (const char* const split : {"", "&amp;"}) {
            const std::string markup = text.substr(0, length / 3) + split + text.substr(length / 3);
            const std::string whole =
                text.substr(0, length / 3) + (*split != 0 ? "&" : "") + text.substr(length / 3);
            document +=
                "<SPEECH><SPEAKER>" + markup + "</SPEAKER><LINE>" + markup + "</LINE></SPEECH>\n";
            expected.push_back(whole);
        }
    }
    document += "</SCENE></ACT></PLAY>\n";
    BoundPlay bound(document, false);
    ASSERT_TRUE(bound.accepted);
    const SceneElement* scene = bound.builder.play()->repeatedAt(0)->repeatedAt(0);
    ASSERT_EQ(scene->repeatedCount(), static_cast<std::int32_t>(expected.size()));
    for (std::int32_t s = 0; s < scene->repeatedCount(); ++s) {
        SCOPED_TRACE(s);
        const SpeechElement* speech = scene->repeatedAt(s);
        const std::string& want = expected[static_cast<std::size_t>(s)];
        ASSERT_NE(speech->repeatedAt(0)->text(), nullptr);
        EXPECT_EQ(std::string(speech->repeatedAt(0)->text()), want);
        EXPECT_EQ(speech->repeatedAt(0)->textSize(), want.size() + 1);
        ASSERT_NE(speech->singleChild()->text(), nullptr);
        EXPECT_EQ(std::string(speech->singleChild()->text()), want);
    }
}

TEST(DocumentBuilder, SharedSpeechKeepsEverySpeakerInOrder) {
    const BoundPlay bound(fixtureText("passages.xml"), false);
    ASSERT_TRUE(bound.accepted);
    const SpeechElement* shared = bound.builder.play()->repeatedAt(0)->repeatedAt(0)->repeatedAt(1);
    ASSERT_NE(shared, nullptr);
    std::string names;
    for (const SpeakerElement* speaker = shared->singleChild(); speaker != nullptr;
         speaker = speaker->earlier()) {
        names = std::string(speaker->text()) + (names.empty() ? "" : " ") + names;
    }
    EXPECT_EQ(names, "ORLA BRAN CAIT");
    EXPECT_STREQ(shared->singleChild()->text(), "CAIT");
}

// Without all text the passages and stage directions are skipped as before: the same tree as
// the document without them, and nothing beside it. With it the tree is still the same, and
// they stand beside it, each with its parent and the children that parent had before it.
TEST(DocumentBuilder, AllTextBindsPassagesAndStageDirectionsBesideTheTree) {
    const std::string document = fixtureText("passages.xml");
    const BoundPlay plain(document, false);
    const BoundPlay all(document, true);
    ASSERT_TRUE(plain.accepted);
    ASSERT_TRUE(all.accepted);
    EXPECT_EQ(plain.builder.play()->documentContext().sideCount(), 0);
    EXPECT_EQ(all.tree(), plain.tree());
    EXPECT_EQ(plain.tree().find("INDUCT"), std::string::npos);

    const DocumentContext& context = all.builder.play()->documentContext();
    std::string sides;
    for (std::int32_t i = 0; i < context.sideCount(); ++i) {
        const BoundElement* side = context.sideElements()[i].element;
        const BoundElement* title = side->singleChild();
        const bool direction = side->repeatedCount() == 0 && title == nullptr &&
                               std::string(side->elementName()) == "STAGEDIR";
        const char* text = direction ? side->text() : title != nullptr ? title->text() : nullptr;
        sides += std::string(side->parentElement()->elementName()) + " " +
                 std::to_string(context.sideElements()[i].position) + " " + side->elementName() +
                 " [" + (text != nullptr ? text : "-") + "] " +
                 std::to_string(side->repeatedCount()) + "\n";
    }
    EXPECT_EQ(sides,
              "PLAY 0 SCENE [INDUCTION] 0\n"
              "SCENE 0 SCENE [SCENE I. Before the mill.] 1\n"
              "SCENE 0 STAGEDIR [Enter a Tinker, asleep] 0\n"
              "SCENE 0 SCENE [SCENE II. The same.] 1\n"
              "PLAY 0 SCENE [PROLOGUE] 1\n"
              "SCENE 0 STAGEDIR [Enter Chorus] 0\n"
              "ACT 0 SCENE [The river speaks] 1\n"
              "SCENE 0 STAGEDIR [Enter BRAN and ORLA] 0\n"
              "SPEECH 1 STAGEDIR [Aside] 0\n"
              "SCENE 1 STAGEDIR [Night falls] 0\n"
              "SCENE 2 STAGEDIR [Exeunt] 0\n"
              "ACT 2 SCENE [EPILOGUE] 1\n"
              "PLAY 1 SCENE [-] 1\n");
}

// Every speaker is kept, each holding the one before: a speech of very many speakers is bound,
// read and destroyed element by element (the general heap) without its length costing stack.
TEST(DocumentBuilder, SpeechOfVeryManySpeakersIsKeptAndReleased) {
    std::string document = "<PLAY><ACT><SCENE><SPEECH>";
    const int speakers = 300000;
    for (int i = 0; i < speakers; ++i) document += "<SPEAKER>S</SPEAKER>";
    document += "<LINE>l</LINE></SPEECH></SCENE></ACT></PLAY>";
    const BoundPlay bound(document, false);
    ASSERT_TRUE(bound.accepted);
    const SpeechElement* speech = bound.builder.play()->repeatedAt(0)->repeatedAt(0)->repeatedAt(0);
    int kept = 0;
    for (const SpeakerElement* speaker = speech->singleChild(); speaker != nullptr;
         speaker = speaker->earlier())
        ++kept;
    EXPECT_EQ(kept, speakers);
}
