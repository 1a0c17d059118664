// The one-pass search against the line-by-line walk: the same lines in the same order for random
// plays at every chunk size, on pooled and general-heap storage, the hostile shapes, and trees
// built through the libraries in orders the builder never uses; and the same report bytes.
#include "search/LineMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "binding/DocumentContext.h"
#include "binding/DocumentStorage.h"
#include "plays/DocumentBuilder.h"
#include "plays/DocumentRootElement.h"
#include "search/LiteralMatcher.h"
#include "search/Search.h"
#include "support/ChunkFeeder.h"
#include "support/ElementScript.h"
#include "support/IgnoringHandler.h"
#include "xml/XmlEventHandler.h"
#include "xml/XmlStreamParser.h"

namespace {

/// Binds a document as the builder does, but on a storage of the test's choosing.
class PlayOnStorage final : public IgnoringHandler {
public:
    explicit PlayOnStorage(bool pooled)
        : storage(pooled),
          context(storage, nullptr),
          root(new (storage.allocate(sizeof(DocumentRootElement)))
                   DocumentRootElement(nullptr, &context)),
          current(root) {}
    ~PlayOnStorage() { BoundElement::destroy(root); }
    PlayOnStorage(const PlayOnStorage&) = delete;
    PlayOnStorage& operator=(const PlayOnStorage&) = delete;

    bool load(const std::string& xml, std::size_t chunk) {
        XmlStreamParser parser(this, true);
        char* errorText = nullptr;
        const bool accepted =
            feedInChunks(parser, xml.data(), xml.size(), chunk, errorText, nullptr);
        delete[] errorText;
        return accepted;
    }
    PlayElement* play() const { return root->singleChild(); }
    BoundElement* documentRoot() const { return root; }

    void startElement(const char* name, const char**) override {
        current = current->openChild(name);
    }
    void endElement(const char*) override {
        BoundElement* next = current->closeElement();
        current = next != nullptr ? next : root;
    }
    void characterData(const char* data, int length) override { current->appendText(data, length); }

private:
    DocumentStorage storage;
    DocumentContext context;
    DocumentRootElement* root;
    BoundElement* current;
};

using Found = std::vector<std::tuple<int, int, int, int, const LineElement*>>;

Found viaMap(const LineMap& map, const std::string& needle) {
    Found found;
    const LiteralMatcher matcher(needle.c_str(), needle.size(), false);
    map.forEachHit(matcher, nullptr, [&](const LineHit& hit) {
        found.emplace_back(hit.actIndex, hit.sceneIndex, hit.speechIndex, hit.lineIndex, hit.line);
        return true;
    });
    return found;
}

Found viaWalk(const PlayElement* play, const std::string& needle) {
    Found found;
    const LiteralMatcher matcher(needle.c_str(), needle.size(), false);
    LineMap::walk(play, matcher, nullptr, [&](const LineHit& hit) {
        found.emplace_back(hit.actIndex, hit.sceneIndex, hit.speechIndex, hit.lineIndex, hit.line);
        return true;
    });
    return found;
}

/// Every line text of a play, in document order (none for a line without text).
std::vector<std::string> lineTexts(const PlayElement* play) {
    std::vector<std::string> texts;
    for (int a = 0; a < play->repeatedCount(); ++a)
        for (int s = 0; s < play->repeatedAt(a)->repeatedCount(); ++s)
            for (int p = 0; p < play->repeatedAt(a)->repeatedAt(s)->repeatedCount(); ++p) {
                const SpeechElement* speech = play->repeatedAt(a)->repeatedAt(s)->repeatedAt(p);
                for (int l = 0; l < speech->repeatedCount(); ++l) {
                    const char* text = speech->repeatedAt(l)->text();
                    texts.emplace_back(text != nullptr ? text : "");
                }
            }
    return texts;
}

/// The strings every play is searched for: one byte, several bytes of one UTF-8 character and
/// one byte of it, strings at the very start and end of lines, whole lines, strings across the
/// end of one line and the start of the next, strings longer than every line, absent ones.
std::vector<std::string> needlesFor(const PlayElement* play) {
    std::vector<std::string> needles = {"a",
                                        "t",
                                        " ",
                                        "&",
                                        "the",
                                        "ab",
                                        "aab",
                                        "the the",
                                        "wind",
                                        "\xc3\xa9",
                                        "\xc3",
                                        "\xa9",
                                        "\xe6\x97\xa5\xe6\x9c\xac",
                                        "inner",
                                        "outer",
                                        "zyzzyva",
                                        std::string(40, 'a')};
    const std::vector<std::string> texts = lineTexts(play);
    std::string longest;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        if (text.size() > longest.size()) longest = text;
        if (text.empty() || i % 5 != 0 || needles.size() > 60) continue;
        needles.push_back(text);
        needles.push_back(text.substr(0, 3));
        needles.push_back(text.substr(text.size() - (text.size() < 3 ? text.size() : 3)));
        if (i + 1 < texts.size() && !texts[i + 1].empty())
            needles.push_back(text.substr(text.size() - 1) + texts[i + 1].substr(0, 2));
    }
    needles.push_back(std::string(longest.size() + 1, 'a'));
    if (!longest.empty()) needles.push_back(longest);
    return needles;
}

/// Both searches give the same lines for every string; returns how many hits they gave.
std::size_t expectSameLines(const PlayElement* play, const std::string& what) {
    LineMap map;
    EXPECT_TRUE(map.build(play)) << what;
    std::size_t hits = 0;
    for (const std::string& needle : needlesFor(play)) {
        const Found walked = viaWalk(play, needle);
        EXPECT_EQ(viaMap(map, needle), walked) << what << ", " << testing::PrintToString(needle);
        hits += walked.size();
    }
    return hits;
}

/// A random play: acts, scenes, speeches and lines of random number (none too), titles and
/// speakers or none, empty and self-closed lines, references and skipped elements inside lines,
/// multi-byte characters, now and then a line of many kilobytes; `large` plays hold enough
/// lines that their line texts fill several chunks.
std::string randomPlay(std::mt19937& random, bool large) {
    static const char* const words[] = {
        "the",   "a",    "ab", "ba",          "aab",
        "wind",  "t",    "he", "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac",
        "&amp;", "&lt;", " ",  "stone"};
    const auto below = [&](unsigned bound) { return static_cast<int>(random() % bound); };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PLAY>";
    if (below(4) != 0) xml += "<TITLE>A play</TITLE>";
    const int acts = below(4);
    for (int a = 0; a < acts; ++a) {
        xml += "<ACT>";
        if (below(3) != 0) xml += "<TITLE>Act</TITLE>";
        const int scenes = below(4);
        for (int s = 0; s < scenes; ++s) {
            xml += "<SCENE><TITLE>Scene</TITLE>";
            const int speeches = below(large ? 60 : 6);
            for (int p = 0; p < speeches; ++p) {
                xml += below(5) != 0 ? "<SPEECH><SPEAKER>ANNA</SPEAKER>" : "<SPEECH>";
                const int lines = below(large ? 9 : 5);
                for (int l = 0; l < lines; ++l) {
                    const int shape = below(20);
                    if (shape == 0) {
                        xml += "<LINE/>";
                        continue;
                    }
                    xml += "<LINE>";
                    if (shape == 1) {
                        xml += "</LINE>";
                        continue;
                    }
                    const int count = shape == 2 && below(4) == 0 ? 3000 + below(6000) : below(12);
                    for (int w = 0; w < count; ++w) {
                        if (w > 0) xml += ' ';
                        xml += words[below(sizeof words / sizeof words[0])];
                        if (below(30) == 0) xml += "<STAGEDIR>inner</STAGEDIR>";
                    }
                    xml += "</LINE>\n";
                }
                xml += "</SPEECH>\n";
            }
            xml += "</SCENE>";
        }
        xml += "</ACT>";
    }
    return xml + "</PLAY>\n";
}

}  // namespace

TEST(LineMapSearch, RandomPlaysGiveTheWalksLinesAtEveryChunkSizeOnBothStorages) {
    std::mt19937 random(4711);
    bool severalRanges = false;
    for (int round = 0; round < 14; ++round) {
        const std::string xml = randomPlay(random, round % 2 == 0);
        for (const bool pooled : {true, false}) {
            for (const std::size_t chunk : feedChunkSizes) {
                PlayOnStorage document(pooled);
                ASSERT_TRUE(document.load(xml, chunk));
                const std::string what = "play " + std::to_string(round) +
                                         (pooled ? ", pooled" : ", heap") + ", chunk " +
                                         std::to_string(chunk);
                expectSameLines(document.play(), what);
                LineMap map;
                map.build(document.play());
                if (pooled && map.rangeCount() > 1) severalRanges = true;
            }
        }
    }
    // The line region of a large play spans several chunks, and the search went across them.
    EXPECT_TRUE(severalRanges);
}

TEST(LineMapSearch, HostileShapesGiveTheWalksLines) {
    const std::string speech =
        "<PLAY><TITLE>Hostile</TITLE><ACT><TITLE>A</TITLE><SCENE><TITLE>S</TITLE><SPEECH>"
        "<SPEAKER>X</SPEAKER>";
    const std::string end = "</SPEECH></SCENE></ACT></PLAY>\n";
    const auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    const std::string shapes[] = {
        speech + "<LINE>" + repeat("&amp;\n", 20000) + "</LINE>" + end,  // pieces of one text
        speech + repeat("<LINE>a line</LINE>\n", 50000) + end,           // lines of one speech
        speech + "<LINE>outer" + repeat("<x>", 5000) + "inner" + repeat("</x>", 5000) + "</LINE>" +
            end,  // nested unknown elements in a line
        "<PLAY><ACT><SCENE>" + repeat("<STAGEDIR>a line</STAGEDIR>\n", 20000) +
            "<SPEECH><LINE>a line</LINE></SPEECH></SCENE></ACT></PLAY>",
        "<PLAY>" + repeat("<ACT/>", 50000) + "<ACT><SCENE><SPEECH><LINE>a</LINE></SPEECH>" +
            "</SCENE></ACT></PLAY>",
    };
    for (const std::string& shape : shapes) {
        PlayOnStorage document(true);
        ASSERT_TRUE(document.load(shape, 1024));
        EXPECT_GT(expectSameLines(document.play(), shape.substr(0, 120)), 0u);
    }
}

// The libraries let a program bind in any order: an earlier line that grows after later ones
// began (its text moves and leaves its old bytes behind), lines of two speeches open at once,
// text after a close (which follows the zero byte, so that nothing after it is searched), a zero
// byte inside a text, an open line without text or with an empty one, a replaced play whose line
// texts were released. None of it may change what a search finds.
TEST(LineMapSearch, TreesBuiltInOrdersTheBuilderNeverUsesGiveTheWalksLines) {
    for (const bool pooled : {true, false}) {
        PlayOnStorage document(pooled);
        ASSERT_TRUE(document.load(
            "<PLAY><ACT><SCENE><SPEECH><LINE>the first</LINE><LINE>the second</LINE></SPEECH>"
            "<SPEECH><LINE>the third</LINE></SPEECH></SCENE></ACT></PLAY>",
            0));
        // The play is replaced: its texts are released.
        BoundElement* replaced = document.documentRoot()->openChild("PLAY");
        ASSERT_EQ(replaced, document.play());
        runScript(replaced,
                  "<ACT><SCENE><SPEECH><LINE>the wind</LINE><LINE>a stone</LINE></SPEECH>"
                  "<SPEECH><LINE>the end</LINE></SPEECH></SCENE></ACT>");
        SceneElement* scene = document.play()->repeatedAt(0)->repeatedAt(0);
        SpeechElement* first = scene->repeatedAt(0);
        SpeechElement* second = scene->repeatedAt(1);
        first->repeatedAt(0)->appendText(" grows after the close", 22);
        first->repeatedAt(0)->closeElement();
        BoundElement* open = first->openChild("LINE");
        BoundElement* other = second->openChild("LINE");
        open->appendText("the open ", 9);
        other->appendText("the other", 9);
        open->appendText("one grows\0hidden wind", 21);  // a zero byte inside
        second->openChild("LINE");                       // open, no text
        second->openChild("LINE")->appendText("", 0);    // open, an empty text
        other->closeElement();
        const char* const needles[] = {"the", "wind",  "hidden", "grows",     "the open one grows",
                                       "e",   "stone", "first",  "the other", "s",
                                       "d"};
        for (const char* needle : needles) {
            LineMap map;
            ASSERT_TRUE(map.build(document.play()));
            EXPECT_EQ(viaMap(map, needle), viaWalk(document.play(), needle))
                << (pooled ? "pooled, " : "heap, ") << needle;
        }
        EXPECT_GT(expectSameLines(document.play(), pooled ? "pooled" : "heap"), 0u);
    }
}

TEST(LineMapSearch, NoPlayAndNoLinesFindNothing) {
    LineMap map;
    EXPECT_TRUE(map.build(nullptr));
    EXPECT_TRUE(viaMap(map, "a").empty());
    PlayOnStorage document(true);
    ASSERT_TRUE(document.load("<PLAY><ACT><SCENE><SPEECH/></SCENE></ACT><ACT/></PLAY>", 0));
    EXPECT_TRUE(map.build(document.play()));
    EXPECT_TRUE(viaMap(map, "a").empty());
    EXPECT_EQ(map.rangeCount(), 0u);
}

// Through the search of each string: documents on the build's own storage, the same found lines
// and the same spans from the one-pass search as from the walk, string after string.
TEST(LineMapSearch, SearchFindsTheSameLinesAndSpansEitherWay) {
    std::mt19937 random(99);
    std::vector<std::unique_ptr<DocumentBuilder>> owners;
    for (int i = 0; i < 4; ++i) {
        const std::string xml = randomPlay(random, i % 2 == 1);
        owners.push_back(std::make_unique<DocumentBuilder>(nullptr));
        XmlStreamParser parser(owners.back().get(), true);
        char* errorText = nullptr;
        ASSERT_TRUE(feedInChunks(parser, xml.data(), xml.size(), 7, errorText, nullptr));
        delete[] errorText;
    }
    using Lines = std::vector<std::tuple<const LineElement*, std::vector<std::size_t>>>;
    const auto found = [](Search& search, const Search::PlayTexts& texts) {
        Lines lines;
        search.searchPlay(texts, nullptr, [&](const FoundLine& line) {
            std::vector<std::size_t> offsets;
            for (std::size_t i = 0; i < line.spanCount; ++i) {
                offsets.push_back(line.spans[i].begin);
                offsets.push_back(line.spans[i].end);
            }
            lines.emplace_back(line.hit.line, offsets);
            return true;
        });
        return lines;
    };
    std::size_t hits = 0;
    for (const std::string& needle : needlesFor(owners[1]->play())) {
        std::string error;
        const std::unique_ptr<Search> search =
            Search::create(needle.data(), needle.size(), MatchOptions(), error);
        ASSERT_NE(search, nullptr);
        search->setReport(true, -1);
        for (const auto& owner : owners) {
            LineMap map;
            ASSERT_TRUE(map.build(owner->play()));
            const Lines viaMap = found(*search, {owner->play(), &map, nullptr, false});
            EXPECT_EQ(viaMap, found(*search, {owner->play(), nullptr, nullptr, false})) << needle;
            hits += viaMap.size();
        }
    }
    EXPECT_GT(hits, 0u);
}
