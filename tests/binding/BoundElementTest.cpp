// Binding, skipping, text gathering and warnings of the bound element base.
#include "binding/BoundElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "binding/TextRoom.h"
#include "binding/TypedChildren.h"
#include "plays/ActElement.h"
#include "plays/DocumentRootElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"
#include "support/ElementScript.h"

namespace {

std::string textOf(const BoundElement* element) {
    return element != nullptr && element->text() != nullptr ? element->text() : "<none>";
}

// An element type whose single and repeated child types share a name, and which learns them
// from its factories.
class TwinElement final : public BoundElement {
public:
    explicit TwinElement(DocumentContext* context = nullptr) : BoundElement(nullptr, context) {}
    const char* elementName() const override { return "TWIN"; }
    BoundElement* createSingleChild() override { return createChild<LineElement>(this); }
    BoundElement* createRepeatedChild() override { return createChild<LineElement>(this); }
};

}  // namespace

TEST(BoundElementText, SkippedChildDropsItsTextAndAddsNoZeroByte) {
    LineElement line(nullptr, nullptr);
    EXPECT_EQ(runScript(&line, "before <x>inner<y>deep</y><LINE>no</LINE></x> after</LINE>"),
              nullptr);
    EXPECT_STREQ(line.text(), "before  after");
    EXPECT_EQ(line.textSize(), sizeof "before  after");  // one zero byte, from the close alone
}

TEST(BoundElementText, NoDataMeansNoTextUntilCloseThenOneZeroByte) {
    TitleElement title(nullptr, nullptr);
    EXPECT_EQ(title.text(), nullptr);
    EXPECT_EQ(title.textSize(), 0u);
    title.closeElement();
    ASSERT_NE(title.text(), nullptr);
    EXPECT_STREQ(title.text(), "");
    EXPECT_EQ(title.textSize(), 1u);
}

TEST(BoundElementText, EachFurtherCloseAddsOneZeroByteInsideTheBuffer) {
    // Not something the builder does, but the sanitizer build holds the element to its blocks.
    for (const char* piece : {"", "x", "twenty-three characters", "a longer piece of text here"}) {
        LineElement line(nullptr, nullptr);
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(piece));
        if (length > 0) line.appendText(piece, static_cast<std::int32_t>(length));
        for (std::uint32_t closes = 1; closes <= 40; ++closes) {
            line.closeElement();
            ASSERT_EQ(line.textSize(), length + closes);
            EXPECT_EQ(line.text()[line.textSize() - 1], '\0');
        }
        EXPECT_STREQ(line.text(), piece);
    }
}

TEST(BoundElementText, PiecesJoinInArrivalOrderAndStayReadableWhileOpen) {
    LineElement line(nullptr, nullptr);
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string piece = std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
        line.appendText(piece.data(), static_cast<std::int32_t>(piece.size()));
        expected += piece;
        ASSERT_EQ(textOf(&line), expected);  // zero-terminated even before the close
    }
    line.closeElement();
    EXPECT_EQ(textOf(&line), expected);
    EXPECT_EQ(line.textSize(), expected.size() + 1);
}

TEST(BoundElementText, ParentKeepsOnlyItsOwnCharacterData) {
    SpeechElement speech(nullptr, nullptr);
    runScript(&speech, "\n <SPEAKER>ANNA</SPEAKER>\n <LINE>one</LINE>\n</SPEECH>");
    EXPECT_EQ(textOf(&speech), "\n \n \n");
    EXPECT_EQ(textOf(speech.singleChild()), "ANNA");
    EXPECT_EQ(textOf(speech.repeatedAt(0)), "one");
}

// A tree that keeps no container text: every element whose type has child types ends with the
// empty text of its close, whatever white space it received, leaves keep theirs, and nothing
// counts as lost. Types that learn their child names from their factories decide alike.
TEST(BoundElementText, ContainersKeepNoTextWhenTheTreeSaysSo) {
    const std::string script =
        "<PLAY>\n <TITLE>T</TITLE>\n<ACT>\n<SCENE> \n<SPEECH>\n <SPEAKER>A</SPEAKER>\n"
        " <LINE>one <X>inner</X>two</LINE>\n</SPEECH>\n</SCENE>\n</ACT>\n</PLAY>";
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "dropped");
        DocumentStorage storage;
        DocumentContext context(storage, nullptr);
        context.keepContainerText(kept);
        DocumentRootElement root(nullptr, &context);
        EXPECT_EQ(runScript(&root, script), &root);
        std::string tree;
        describeTree(root.singleChild(), 0, tree);
        EXPECT_EQ(tree, kept ? "PLAY [\n \n\n]\n  TITLE [T]\n  ACT [\n\n]\n    SCENE [ \n\n]\n"
                               "      SPEECH [\n \n \n]\n        SPEAKER [A]\n"
                               "        LINE [one two]\n"
                             : "PLAY []\n  TITLE [T]\n  ACT []\n    SCENE []\n      SPEECH []\n"
                               "        SPEAKER [A]\n        LINE [one two]\n");
        const BoundElement* speech =
            root.singleChild()->repeatedAt(0)->repeatedAt(0)->repeatedAt(0);
        EXPECT_EQ(speech->textSize(), kept ? 6u : 1u);
        EXPECT_FALSE(context.droppedData());

        TwinElement twin(&context);
        runScript(&twin, "  <LINE>a</LINE>  </TWIN>");
        EXPECT_EQ(textOf(&twin), kept ? "    " : "");
        EXPECT_EQ(textOf(twin.repeatedAt(0)), "a");
    }
}

// Such a container has no text buffer once it has children: it reads as one zero byte after any
// number of closes, also when a close came before its first child and gave it a text block then
// (the sanitizer build catches that block if it leaks or is released twice).
TEST(BoundElementText, ContainerWithoutTextReadsAsOneZeroByteAfterEveryClose) {
    DocumentStorage storage;
    DocumentContext context(storage, nullptr);
    context.keepContainerText(false);
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "closed before its first child" : "closed after its children");
        SpeechElement speech(nullptr, &context);
        if (closedFirst) speech.closeElement();
        runScript(&speech, " <SPEAKER>A</SPEAKER> <LINE>one</LINE> <LINE>two</LINE> ");
        EXPECT_EQ(speech.text() == nullptr, !closedFirst);  // still open, and no text
        for (int closes = 1; closes <= 3; ++closes) {
            speech.closeElement();
            ASSERT_NE(speech.text(), nullptr);
            EXPECT_STREQ(speech.text(), "");
            EXPECT_EQ(speech.textSize(), 1u);
        }
        EXPECT_EQ(textOf(speech.repeatedAt(1)), "two");
    }
    EXPECT_FALSE(context.droppedData());
}

TEST(BoundElementText, NegativeLengthAndSkipModeAppendNothing) {
    LineElement line(nullptr, nullptr);
    line.appendText("x", -1);
    EXPECT_EQ(line.text(), nullptr);
    line.openChild("EMPH");
    line.appendText("dropped", 7);
    line.closeElement();
    line.appendText("kept", 4);
    line.closeElement();
    EXPECT_STREQ(line.text(), "kept");
}

// The room of a text that holds some bytes (its zero byte included), at sizes that a test cannot
// allocate: an open text in a block of its own takes the storage's step up to 64 bytes and then
// doubles, the 32-bit limit itself once doubling would pass it; a closed one takes its size to
// the step; a line text in the line region takes its size exactly, but while it grows from 64
// bytes to 2^31, where it doubles too.
TEST(BoundElementText, RoomDoublesUpToTheLimit) {
    constexpr std::uint32_t g = 1u << 30;  // a gibibyte
    constexpr std::uint32_t limit = UINT32_MAX;
    const struct Case {
        std::uint32_t bytes;
        bool inLineRegion;
        std::uint32_t growing;
        std::uint32_t exact;
    } cases[] = {
        {1, false, 1, 1},  // the lone zero byte of an empty element
        {2, false, 8, 8},
        {8, false, 8, 8},
        {9, false, 16, 16},
        {64, false, 64, 64},
        {65, false, 128, 72},
        {129, false, 256, 136},
        {g + 8, false, 2 * g, g + 8},
        {2 * g, false, 2 * g, 2 * g},
        {2 * g + 1, false, limit, 2 * g + 8},
        {limit - 8, false, limit, limit - 7},
        {limit, false, limit, limit},
        {5, true, 5, 5},
        {65, true, 128, 65},
        {g + 1, true, 2 * g, g + 1},
        {2 * g + 1, true, 2 * g + 1, 2 * g + 1},
        {limit, true, limit, limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.inLineRegion ? " in the line region" : ""));
        EXPECT_EQ(growingTextRoom(c.bytes, c.inLineRegion), c.growing);
        EXPECT_EQ(exactTextRoom(c.bytes, c.inLineRegion), c.exact);
    }
}

// A text in a block of its own grown a byte at a time from nothing to the limit: each growth
// copies the text once, so the copies add up to less than twice the limit.
TEST(BoundElementText, GrowingToTheLimitCopiesLessThanTwiceIt) {
    std::uint64_t copied = 0;
    int growths = 0;
    std::uint32_t room = growingTextRoom(1, false);
    while (room < UINT32_MAX) {
        copied += room;
        ++growths;
        ASSERT_LT(growths, 40);
        const std::uint32_t grown = growingTextRoom(room + 1, false);
        ASSERT_GT(grown, room);
        room = grown;
    }
    EXPECT_LT(copied, 2 * std::uint64_t{UINT32_MAX});
}

TEST(BoundElementSkipping, ReturnsToBindingOnlyAtTheSkippedChildsEndTag) {
    SpeechElement speech(nullptr, nullptr);
    BoundElement* current = &speech;
    current = current->openChild("STAGEDIR");
    EXPECT_EQ(current, &speech);
    current = current->openChild("LINE");  // inside the skipped subtree: not bound
    EXPECT_EQ(current, &speech);
    current = current->openChild("EM");
    current = current->closeElement();
    current = current->closeElement();  // closes the inner LINE, still skipping
    EXPECT_EQ(current, &speech);
    EXPECT_EQ(current->openChild("LINE"), &speech);  // still inside STAGEDIR
    current->closeElement();
    current = current->closeElement();  // ends STAGEDIR
    EXPECT_EQ(speech.repeatedCount(), 0);
    BoundElement* line = current->openChild("LINE");
    EXPECT_NE(line, &speech);
    EXPECT_EQ(line->parentElement(), &speech);
    EXPECT_EQ(line->closeElement(), &speech);
    EXPECT_EQ(speech.repeatedCount(), 1);
}

// A skipped subtree deeper than the skip counter holds saturates it: no start tag inside wraps
// the count back to binding mode (where a LINE would be bound), and the closes bring the element
// back out of it.
TEST(BoundElementSkipping, SubtreeDeeperThanTheCounterNeverWrapsIntoBinding) {
    SpeechElement speech(nullptr, nullptr);
    constexpr std::int64_t depth = (std::int64_t{1} << 24) + 3;
    ASSERT_EQ(speech.openChild("STAGEDIR"), &speech);
    bool stayedSkipping = true;
    for (std::int64_t i = 0; i < depth; ++i) stayedSkipping &= speech.openChild("LINE") == &speech;
    EXPECT_TRUE(stayedSkipping);
    EXPECT_EQ(speech.repeatedCount(), 0);
    std::int64_t closes = 0;
    while (speech.closeElement() == &speech && closes <= depth + 2) ++closes;
    EXPECT_LE(closes, depth + 2);  // out of skip mode, then the speech's own close
    EXPECT_EQ(speech.repeatedCount(), 0);
}

TEST(BoundElementSkipping, NamesCompareCaseSensitivelyAndWhole) {
    SpeechElement speech(nullptr, nullptr);
    runScript(&speech,
              "<line>a</line><Line>b</Line><LINES>c</LINES><LIN>d</LIN><x:LINE>e</x:LINE>"
              "<LINE>f</LINE>");
    ASSERT_EQ(speech.repeatedCount(), 1);
    EXPECT_EQ(textOf(speech.repeatedAt(0)), "f");
    EXPECT_FALSE(speech.isRepeatedChildName(nullptr));
    EXPECT_FALSE(speech.isSingleChildName(""));
}

TEST(BoundElementChildren, RepeatedKeepStartTagOrderAcrossSinglesAndSkips) {
    SceneElement scene(nullptr, nullptr);
    runScript(&scene,
              "<SPEECH><SPEAKER>A</SPEAKER></SPEECH><TITLE>t</TITLE><STAGEDIR>s</STAGEDIR>"
              "<SPEECH><SPEAKER>B</SPEAKER></SPEECH><SPEECH><SPEAKER>C</SPEAKER></SPEECH>");
    ASSERT_EQ(scene.repeatedCount(), 3);
    std::string order;
    for (std::int32_t i = 0; i < scene.repeatedCount(); ++i)
        order += textOf(scene.repeatedAt(i)->singleChild());
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(textOf(scene.singleChild()), "t");
}

TEST(BoundElementChildren, RepeatedAtOutsideTheRangeGivesNone) {
    SpeechElement empty(nullptr, nullptr);
    SpeechElement two(nullptr, nullptr);
    runScript(&two, "<LINE/><LINE/>");
    struct Case {
        const BoundElement* element;
        std::int32_t index;
        bool found;
    } cases[] = {
        {&empty, 0, false}, {&empty, -1, false}, {&two, -1, false},        {&two, 0, true},
        {&two, 1, true},    {&two, 2, false},    {&two, INT32_MIN, false}, {&two, INT32_MAX, false},
    };
    EXPECT_EQ(empty.repeatedCount(), 0);
    EXPECT_EQ(two.repeatedCount(), 2);
    for (const Case& c : cases)
        EXPECT_EQ(c.element->repeatedAt(c.index) != nullptr, c.found) << "index " << c.index;
}

TEST(BoundElementChildren, ManyRepeatedChildrenStayInOrder) {
    SpeechElement speech(nullptr, nullptr);
    for (int i = 0; i < 5000; ++i) {
        BoundElement* line = speech.openChild("LINE");
        const std::string text = std::to_string(i);
        line->appendText(text.data(), static_cast<std::int32_t>(text.size()));
        ASSERT_EQ(line->closeElement(), &speech);
    }
    ASSERT_EQ(speech.repeatedCount(), 5000);
    for (int i = 0; i < 5000; i += 499) EXPECT_EQ(textOf(speech.repeatedAt(i)), std::to_string(i));
}

// The close cuts the child array to its slots (a large one keeps its room); children that come
// after a close (not what the builder does) grow it again. Counts around the array's steps, in
// both of its forms; the sanitizer build holds every access to the blocks.
TEST(BoundElementChildren, ChildrenAfterTheCloseGrowTheCutArray) {
    for (const bool kept : {true, false}) {
        DocumentStorage storage;
        DocumentContext context(storage, nullptr);
        context.keepContainerText(kept);
        for (const int before : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 90, 200}) {
            SCOPED_TRACE(std::string(kept ? "kept, " : "dropped, ") + std::to_string(before));
            SpeechElement speech(nullptr, &context);
            std::string script = "<SPEAKER>A</SPEAKER>";
            for (int i = 0; i < before; ++i) script += "<LINE>" + std::to_string(i) + "</LINE>";
            runScript(&speech, script + "</SPEECH>");
            runScript(&speech, "<LINE>x</LINE><LINE>y</LINE><LINE>z</LINE></SPEECH>");
            ASSERT_EQ(speech.repeatedCount(), before + 3);
            for (int i = 0; i < before; ++i)
                EXPECT_EQ(textOf(speech.repeatedAt(i)), std::to_string(i));
            EXPECT_EQ(textOf(speech.repeatedAt(before + 2)), "z");
            EXPECT_EQ(textOf(speech.singleChild()), "A");
            EXPECT_EQ(&speech.repeatedAt(before)->documentContext(), &context);
        }
    }
}

TEST(BoundElementChildren, NameOfBothChildTypesMakesARepeatedChild) {
    TwinElement twin;
    runScript(&twin, "<LINE>a</LINE><LINE>b</LINE>");
    EXPECT_EQ(twin.repeatedCount(), 2);
    EXPECT_EQ(twin.singleChild(), nullptr);
}

namespace {

// A speech whose factories fail after a given number of calls, as when memory runs out. The name
// lookups call the factories too, so the failure can hit the lookup or the real creation.
class StarvedSpeech final : public BoundElement {
public:
    explicit StarvedSpeech(int callsLeft) : BoundElement(nullptr, nullptr), callsLeft(callsLeft) {}
    const char* elementName() const override { return "SPEECH"; }
    BoundElement* createSingleChild() override { return make(); }
    BoundElement* createRepeatedChild() override { return make(); }

private:
    BoundElement* make() { return callsLeft-- > 0 ? createChild<LineElement>(this) : nullptr; }
    int callsLeft;
};

}  // namespace

TEST(BoundElementChildren, ChildThatCannotBeCreatedIsSkippedWithItsSubtree) {
    // Whichever factory call fails, a lookup's or the creation's, the caller sees the child bound
    // whole or skipped whole; and with more memory it never fares worse.
    bool boundBefore = false;
    for (int callsLeft = 0; callsLeft <= 8; ++callsLeft) {
        SCOPED_TRACE(callsLeft);
        StarvedSpeech speech(callsLeft);
        BoundElement* current = speech.openChild("LINE");
        ASSERT_NE(current, nullptr);
        const bool bound = current != &speech;
        runScript(current, "lost<LINE>nested</LINE></LINE>after");
        EXPECT_EQ(speech.repeatedCount(), bound ? 1 : 0);
        EXPECT_EQ(textOf(speech.repeatedAt(0)), bound ? "lost" : "<none>");
        EXPECT_EQ(textOf(&speech), "after");
        EXPECT_TRUE(callsLeft > 0 || !bound) << "bound without any memory";
        EXPECT_TRUE(bound || !boundBefore) << "more memory fared worse";
        boundBefore = bound;
    }
    EXPECT_TRUE(boundBefore);
}

// Warnings are checked byte for byte on a whole document with faults at several depths.
struct WarningCase {
    const char* name;
    const char* script;
    const char* expected;
};

class BoundElementWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(BoundElementWarnings, WriteMessageAndLocationTrail) {
    CapturedStream diagnostics;
    DocumentStorage storage;
    DocumentContext context(storage, diagnostics.get());
    DocumentRootElement root(nullptr, &context);
    EXPECT_EQ(runScript(&root, GetParam().script), &root);
    EXPECT_EQ(diagnostics.contents(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundElementWarnings,
    testing::Values(
        WarningCase{"Clean",
                    "<PLAY><TITLE>P</TITLE><ACT><TITLE>A</TITLE><SCENE><TITLE>S</TITLE>"
                    "<SPEECH><SPEAKER>X</SPEAKER><LINE>l</LINE></SPEECH></SCENE></ACT></PLAY>",
                    ""},
        WarningCase{"DuplicateTitleInAct",
                    "<PLAY><TITLE>The Play</TITLE><ACT><TITLE>one</TITLE><TITLE>two</TITLE>"
                    "</ACT></PLAY>",
                    "Parse warning: duplicate TITLE found in ACT, ignoring previous instance.\n"
                    "location: \nPLAY = The Play\n"},
        WarningCase{"MissingTitleInActUnderTitledPlay",
                    "<PLAY><TITLE>The Play</TITLE><ACT></ACT></PLAY>",
                    "Parse warning: no TITLE found in ACT (was expecting one instance).\n"
                    "location: \nPLAY = The Play\n"},
        WarningCase{"PlayTitleAfterItsActs",
                    "<PLAY><ACT><TITLE>A</TITLE></ACT><TITLE>late</TITLE></PLAY>", ""},
        WarningCase{"MissingTitlesInActAndPlay", "<PLAY><ACT/></PLAY>",
                    "Parse warning: no TITLE found in ACT (was expecting one instance).\n"
                    "location: \nPLAY = ?\n"
                    "Parse warning: no TITLE found in PLAY (was expecting one instance).\n"
                    "location: \n"},
        WarningCase{"MissingSpeakerDeep",
                    "<PLAY><TITLE>P</TITLE><ACT><TITLE>A</TITLE><SCENE><TITLE>S</TITLE>"
                    "<SPEECH><LINE>l</LINE></SPEECH></SCENE></ACT></PLAY>",
                    "Parse warning: no SPEAKER found in SPEECH (was expecting one instance).\n"
                    "location: \nSCENE = S\nACT = A\nPLAY = P\n"},
        WarningCase{"MissingSpeakerWithUntitledScene",
                    "<PLAY><TITLE>P</TITLE><ACT><TITLE></TITLE><SCENE>"
                    "<SPEECH><LINE>l</LINE></SPEECH>"
                    "<TITLE>S</TITLE></SCENE></ACT></PLAY>",
                    "Parse warning: no SPEAKER found in SPEECH (was expecting one "
                    "instance).\nlocation: \nSCENE = ?\nACT = \nPLAY = P\n"},
        // A speech spoken by several keeps every speaker: no duplicate.
        WarningCase{"SeveralSpeakers",
                    "<PLAY><TITLE>P</TITLE><ACT><TITLE>A</TITLE><SCENE><TITLE>S</TITLE>"
                    "<SPEECH><SPEAKER>a</SPEAKER><SPEAKER>b</SPEAKER><LINE>l</LINE></SPEECH>"
                    "</SCENE></ACT></PLAY>",
                    ""},
        WarningCase{"TopElementNotPlay", "<BOOK><PLAY><ACT/></PLAY></BOOK>", ""}),
    [](const testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

TEST(BoundElementWarnings, LastSingleChildWins) {
    CapturedStream diagnostics;
    DocumentStorage storage;
    DocumentContext context(storage, diagnostics.get());
    ActElement act(nullptr, &context);
    runScript(&act, "<TITLE>one</TITLE><TITLE>two</TITLE><TITLE>three</TITLE>");
    EXPECT_EQ(textOf(act.singleChild()), "three");
    EXPECT_EQ(act.singleChild()->parentElement(), &act);
}
