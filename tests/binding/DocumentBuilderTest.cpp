// The document builder driven by the real stream parser: which events shape the tree.
#include "binding/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"
#include "support/ChunkFeeder.h"
#include "support/ElementScript.h"
#include "support/StarvedAllocation.h"
#include "xml/XmlStreamParser.h"

namespace {

/// The tree bound from `document` fed in chunks of `chunk` bytes; the `starved`-th allocation
/// fails (none for 0), and `dropped` tells whether the builder said it lost something.
std::string bind(const std::string& document, std::size_t chunk, bool* accepted = nullptr,
                 long starved = 0, bool* dropped = nullptr) {
    starveAllocation(starved);
    DocumentBuilder builder(nullptr);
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

std::string bindStarved(const std::string& document, long starved, bool& dropped) {
    bool* const noVerdict = nullptr;
    return bind(document, std::size_t{1024}, noVerdict, starved, &dropped);
}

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

TEST(DocumentBuilder, FailedParseKeepsWhatWasBoundSoFar) {
    bool accepted = true;
    EXPECT_EQ(bind("<PLAY><TITLE>Half</TITLE><ACT><TITLE>open", 1024, &accepted),
              "PLAY\n  TITLE [Half]\n  ACT\n    TITLE [open]\n");
    EXPECT_FALSE(accepted);
}

// Every allocation of a binding in turn fails: the builder says that it lost something exactly
// when its tree differs from the whole one (a failure that costs nothing, such as giving back
// spare room, must not be told).
TEST(DocumentBuilder, TellsExactlyWhenItsTreeLostSomething) {
    const std::string document =
        "<PLAY><TITLE>T</TITLE><ACT><TITLE>I</TITLE><SCENE><TITLE></TITLE><SPEECH>"
        "<SPEAKER>A</SPEAKER><LINE>one &amp; two, and a line long enough to outgrow a block</LINE>"
        "<LINE/><LINE>three</LINE></SPEECH></SCENE></ACT></PLAY>";
    bool dropped = true;
    const std::string whole = bindStarved(document, 0, dropped);
    EXPECT_FALSE(dropped);
    const long allocations = allocationsSinceStarving();
    ASSERT_GT(allocations, 10);
    int told = 0;
    for (long n = 1; n <= allocations; ++n) {
        const std::string tree = bindStarved(document, n, dropped);
        EXPECT_EQ(dropped, tree != whole) << "allocation " << n << " failed; tree:\n" << tree;
        told += dropped ? 1 : 0;
    }
    EXPECT_GT(told, allocations / 2) << told << " of " << allocations;
}
