// The play schema: which names bind where, and the shape of a bound play.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// On the general heap, so that the unique pointers here may delete what the factories make.
std::unique_ptr<BoundElement> makeElement(const std::string& type,
                                          DocumentContext* context = nullptr) {
    if (type == "(document root)") return std::make_unique<DocumentRootElement>(nullptr, context);
    if (type == "PLAY") return std::make_unique<PlayElement>(nullptr, context);
    if (type == "ACT") return std::make_unique<ActElement>(nullptr, context);
    if (type == "SCENE") return std::make_unique<SceneElement>(nullptr, context);
    if (type == "SPEECH") return std::make_unique<SpeechElement>(nullptr, context);
    if (type == "SPEAKER") return std::make_unique<SpeakerElement>(nullptr, context);
    if (type == "LINE") return std::make_unique<LineElement>(nullptr, context);
    // Any name not matched above ends here, not just "TITLE". A type added to the tables below
    // without a branch of its own would be made as a title, and the element name checks would then
    // fail.
    return std::make_unique<TitleElement>(nullptr, context);
}

const char* const typeNames[] = {"(document root)", "PLAY",    "ACT",  "SCENE",
                                 "SPEECH",          "SPEAKER", "LINE", "TITLE"};

// The whole schema: the single and the repeated child name of each type ("" for none).
struct Relation {
    const char* type;
    const char* single;
    const char* repeated;
};
// One row drives both the binding test and the factory test. An empty string stands for a missing
// child, so the tests have to turn a null name or a null child into "" before they compare.
const Relation schema[] = {
    {"(document root)", "PLAY", ""},
    {"PLAY", "TITLE", "ACT"},
    {"ACT", "TITLE", "SCENE"},
    {"SCENE", "TITLE", "SPEECH"},
    {"SPEECH", "SPEAKER", "LINE"},
    {"SPEAKER", "", ""},
    {"LINE", "", ""},
    {"TITLE", "", ""},
};

}  // namespace

TEST(PlaySchema, EveryNameBindsOnlyInItsPlace) {
    // Besides the seven element names there are near misses: other letter case, a prefixed name,
    // an unknown name and the empty name. All of them must be refused under each parent.
    const char* const candidates[] = {"PLAY",  "ACT",   "SCENE", "SPEECH",   "SPEAKER", "LINE",
                                      "TITLE", "title", "Act",   "STAGEDIR", "x:LINE",  ""};
    for (const Relation& relation : schema) {
        for (const char* name : candidates) {
            // Each pair gets a fresh parent, so a child bound for one candidate cannot show up in
            // the checks of the next.
            std::unique_ptr<BoundElement> parent = makeElement(relation.type);
            EXPECT_STREQ(parent->elementName(), relation.type);
            BoundElement* next = parent->openChild(name);
            // Without the test for an empty name, the candidate "" would equal the "" that means
            // "no child", and a LINE would be expected to bind it.
            const bool single = *name != '\0' && relation.single == std::string(name);
            const bool repeated = *name != '\0' && relation.repeated == std::string(name);
            SCOPED_TRACE(std::string(relation.type) + " <- " + name);
            if (!single && !repeated) {
                // A refused name returns the parent itself, and the matching close returns the
                // parent again instead of leaving it.
                EXPECT_EQ(next, parent.get());
                EXPECT_EQ(parent->closeElement(), parent.get());  // the end tag ends the skip
                EXPECT_EQ(parent->singleChild(), nullptr);
                EXPECT_EQ(parent->repeatedCount(), 0);
                continue;
            }
            // This has to stop the test on failure, since the lines below treat the result as a
            // new child.
            ASSERT_NE(next, parent.get());
            EXPECT_STREQ(next->elementName(), name);
            EXPECT_EQ(next->parentElement(), parent.get());
            // Comparing two truth values checks both directions: the child sits in the slot its
            // name belongs to and is absent from the other one.
            EXPECT_EQ(parent->singleChild() == next, single);
            EXPECT_EQ(parent->repeatedAt(0) == next, repeated);
            EXPECT_EQ(next->closeElement(), parent.get());
        }
    }
}

TEST(PlaySchema, FactoriesCreateDetachedChildrenSharingTheStream) {
    CapturedStream diagnostics;
    // The context is declared ahead of the elements that point to it, so it is destroyed after
    // them. It uses the general heap because the unique pointers delete the children one by one.
    DocumentContext context(DocumentStorage::generalHeap(), diagnostics.get());
    for (const Relation& relation : schema) {
        SCOPED_TRACE(relation.type);
        std::unique_ptr<BoundElement> parent = makeElement(relation.type, &context);
        // The factory only makes the child and hands it over. The parent's slots stay empty, as
        // checked below, so each unique pointer is the sole owner and nothing is deleted twice.
        std::unique_ptr<BoundElement> single(parent->createSingleChild());
        std::unique_ptr<BoundElement> repeated(parent->createRepeatedChild());
        EXPECT_EQ(single ? std::string(single->elementName()) : "", relation.single);
        EXPECT_EQ(repeated ? std::string(repeated->elementName()) : "", relation.repeated);
        for (BoundElement* child : {single.get(), repeated.get()}) {
            if (child == nullptr) continue;
            EXPECT_EQ(child->parentElement(), parent.get());
            EXPECT_EQ(child->diagnosticsStream(), parent->diagnosticsStream());
        }
        EXPECT_EQ(parent->singleChild(), nullptr);
        EXPECT_EQ(parent->repeatedCount(), 0);
        EXPECT_STREQ(parent->singleChildName() ? parent->singleChildName() : "", relation.single);
        EXPECT_STREQ(parent->repeatedChildName() ? parent->repeatedChildName() : "",
                     relation.repeated);
    }
    EXPECT_EQ(diagnostics.contents(), "");
}

TEST(PlaySchema, WrongPlacesAndSkippedSubtreesBindNothing) {
    DocumentRootElement root(nullptr, nullptr);
    // The second PLAY, the ACT inside an ACT and the STAGEDIR are each skipped with everything in
    // them. That is why the title stays "P" and why each count below is one, although the script
    // holds further ACT and SPEECH tags.
    runScript(&root,
              "<PLAY><TITLE>P</TITLE><PLAY><TITLE>inner</TITLE></PLAY>"
              "<ACT><TITLE>A</TITLE><ACT><SCENE/></ACT>"
              "<SCENE><TITLE>S</TITLE><LINE>stray</LINE><STAGEDIR><SPEECH/></STAGEDIR>"
              "<SPEECH><SPEAKER>X</SPEAKER><TITLE>no</TITLE><SPEECH/>"
              "<LINE>first <STAGEDIR>aside <LINE>nested</LINE></STAGEDIR>second</LINE>"
              "</SPEECH></SCENE></ACT></PLAY>");
    PlayElement* play = root.singleChild();
    ASSERT_NE(play, nullptr);
    EXPECT_STREQ(play->singleChild()->text(), "P");
    ASSERT_EQ(play->repeatedCount(), 1);
    ActElement* act = play->repeatedAt(0);
    ASSERT_EQ(act->repeatedCount(), 1);
    SceneElement* scene = act->repeatedAt(0);
    ASSERT_EQ(scene->repeatedCount(), 1);
    SpeechElement* speech = scene->repeatedAt(0);
    EXPECT_STREQ(speech->singleChild()->text(), "X");
    ASSERT_EQ(speech->repeatedCount(), 1);
    // Text resumes after a skipped child: "first " and "second" are joined, while "aside " and the
    // nested LINE leave no trace.
    EXPECT_STREQ(speech->repeatedAt(0)->text(), "first second");
}

TEST(PlaySchema, TopElementOtherThanPlayBindsNothing) {
    CapturedStream diagnostics;
    DocumentContext context(DocumentStorage::generalHeap(), diagnostics.get());
    DocumentRootElement root(nullptr, &context);
    // Getting the root back shows that the skip opened by BOOK was closed by its own end tag, not
    // by one of the tags inside it.
    EXPECT_EQ(runScript(&root, "<BOOK><PLAY><TITLE>T</TITLE></PLAY></BOOK>"), &root);
    EXPECT_EQ(root.singleChild(), nullptr);
    EXPECT_EQ(diagnostics.contents(), "");
}

TEST(PlaySchema, NamesOutliveTheirInstances) {
    for (const char* type : typeNames) {
        // The temporary element is destroyed at the end of this statement, so the comparison below
        // reads the name after its instance is gone. A name stored inside the element would dangle
        // here.
        const char* name = makeElement(type)->elementName();
        EXPECT_STREQ(name, type);
    }
}
