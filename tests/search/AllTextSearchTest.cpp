// The search of all text, through the maps and through the tree: each found line's place, number in
// its scene, kind and speakers, over a play of our own with passages at play level and in an act,
// an induction made of scenes, stage directions in scenes and speeches, and a speech of three.
#include "search/AllTextSearch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "search/FoundLine.h"
#include "search/MatchOptions.h"
#include "tool/SearchSession.h"
#include "tool/report/ReportWriter.h"
#include "xml/XmlStreamParser.h"

namespace {

std::unique_ptr<DocumentBuilder> load(bool allText, const char* fixture = "passages.xml") {
    std::ifstream file(std::string(PLAYSEARCH_FIXTURES_DIR) + "/" + fixture, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string document = text.str();
    auto builder = std::make_unique<DocumentBuilder>(nullptr);
    builder->bindAllText(allText);
    XmlStreamParser parser(builder.get(), true);
    char* errorText = nullptr;
    EXPECT_TRUE(
        parser.parse(document.data(), static_cast<int>(document.size()), true, errorText, nullptr));
    delete[] errorText;
    return builder;
}

/// Each found line as "ACT.SCENE.SPEECH.LINE/IN_SCENE SPEAKERS: TEXT".
class Recorder final : public ReportWriter {
public:
    bool beginSearch(const char*, std::size_t) override { return true; }
    bool found(const FoundLine& line) override {
        const LineHit& hit = line.hit;
        std::string speakers;
        if (hit.stage) {
            speakers = "(stage direction)";
        } else {
            for (const SpeakerElement* speaker = hit.speech->singleChild(); speaker != nullptr;
                 speaker = speaker->earlier())
                speakers = speaker->text() + (speakers.empty() ? "" : " & " + speakers);
        }
        rows.push_back(std::to_string(hit.actIndex + 1) + "." + std::to_string(hit.sceneIndex + 1) +
                       "." + std::to_string(hit.speechIndex + 1) + "." +
                       std::to_string(hit.lineIndex + 1) + "/" +
                       std::to_string(AllTextSearch::lineInScene(hit)) + " " + speakers + ": " +
                       hit.line->text());
        return true;
    }
    bool endSearch(int) override { return true; }
    int errorNumber() const override { return 0; }

    std::vector<std::string> rows;
};

struct Case {
    bool allText;
    const char* flags;  ///< i: -i, x: --across-lines
    std::vector<std::string> speakers;
    const char* needle;
    std::vector<std::string> rows;
};

}  // namespace

TEST(AllTextSearch, EveryFoundLineHasItsPlaceKindAndSpeakers) {
    const auto plain = load(false);
    const auto all = load(true);
    const Case cases[] = {
        // Without all text, the same two lines as ever; their place in the scene is counted.
        {false,
         "",
         {},
         "river",
         {"1.1.1.2/2 BRAN: For now the river holds.",
          "1.1.2.1/3 ORLA & BRAN & CAIT: Ay, by the river, all of us."}},
        {false, "", {}, "Enter", {}},
        {true,
         "",
         {},
         "river",
         {"0.1.1.1/1 TINKER: Who moved the river while I slept?",
          "0.2.1.1/1 TINKER: The river again, and no bridge.",
          "0.3.1.1/1 CHORUS: Two mills, both grinding on one river,",
          "1.1.1.2/2 BRAN: For now the river holds.",
          "1.1.2.1/3 ORLA & BRAN & CAIT: Ay, by the river, all of us.",
          "1.4.1.1/1 RIVER: So ends the first of the river's acts.",
          "0.4.1.1/1 BRAN: Good night; the river keeps the rest."}},
        // A passage of an act comes in document order but is numbered after the act's scenes.
        {true,
         "",
         {},
         "weir",
         {"0.3.1.2/2 CHORUS: and one weir between them.",
          "1.3.1.1/1 RIVER: I run beneath the weir of every scene.",
          "1.1.1.1/1 BRAN: The weir holds."}},
        // A stage direction takes the place of what it follows.
        {true,
         "",
         {},
         "Enter",
         {"0.1.0.0/0 (stage direction): Enter a Tinker, asleep",
          "0.3.0.0/0 (stage direction): Enter Chorus",
          "1.1.0.0/0 (stage direction): Enter BRAN and ORLA"}},
        {true, "", {}, "Aside", {"1.1.1.1/1 (stage direction): Aside"}},
        {true, "", {}, "Night", {"1.1.1.2/2 (stage direction): Night falls"}},
        {true, "", {}, "Exeunt", {"1.1.2.1/3 (stage direction): Exeunt"}},
        {true, "i", {}, "ENTER C", {"0.3.0.0/0 (stage direction): Enter Chorus"}},
        // A stage direction inside a line is not searched.
        {true, "", {}, "pointing", {}},
        // Any speaker of a speech; no stage direction then.
        {true,
         "",
         {"BRAN"},
         "r",
         {"1.1.1.1/1 BRAN: The weir holds.", "1.1.1.2/2 BRAN: For now the river holds.",
          "1.1.2.1/3 ORLA & BRAN & CAIT: Ay, by the river, all of us.",
          "0.4.1.1/1 BRAN: Good night; the river keeps the rest."}},
        {false, "", {"ORLA"}, "Ay", {"1.1.2.1/3 ORLA & BRAN & CAIT: Ay, by the river, all of us."}},
        // Joined lines run over the stage direction between them.
        {true,
         "x",
         {},
         "holds. For",
         {"1.1.1.1/1 BRAN: The weir holds.", "1.1.1.2/2 BRAN: For now the river holds."}},
    };
    for (const Case& c : cases) {
        MatchOptions options;
        options.allText = c.allText;
        options.ignoreCase = std::string(c.flags).find('i') != std::string::npos;
        options.acrossLines = std::string(c.flags).find('x') != std::string::npos;
        options.speakers = c.speakers;
        const DocumentBuilder* documents[] = {c.allText ? all.get() : plain.get()};
        SearchSession session(documents, 1, nullptr, nullptr, options);
        Recorder recorder;
        session.setReportWriter(&recorder);
        session.search(c.needle, std::string(c.needle).size());
        EXPECT_EQ(recorder.rows, c.rows) << c.needle << (c.allText ? " with all text" : "");
        // The tree walked as a whole finds the same, in the same places.
        recorder.rows.clear();
        session.searchLineByLine(c.needle, std::string(c.needle).size());
        EXPECT_EQ(recorder.rows, c.rows) << c.needle << " line by line";
    }
}

// A TEI play's stage directions wherever they stand: before a scene's first speech, between
// speeches, inside a verse line and a piece of prose, directly in an act of speeches; one in a
// division that holds no speech is left out with it. Run by the tree's index: act, scene, speech,
// line.
TEST(AllTextSearch, TeiStageDirectionsTakeThePlaceOfWhatTheyFollow) {
    const auto plain = load(false, "tei_stages.xml");
    const auto all = load(true, "tei_stages.xml");
    const Case cases[] = {
        {false, "", {}, "Enter", {}},
        {false, "", {}, "toll,", {"1.1.1.2/2 FERRYMAN: A toll, a toll, and then the shore."}},
        {true,
         "",
         {},
         "Enter",
         {"1.1.0.0/0 (stage direction): Enter the Ferryman",
          "1.1.1.2/2 (stage direction): Enter Wren and Moss",
          "1.2.0.0/0 (stage direction): The far shore. Enter Wren"}},
        // Inside a line: after that line, of its speech; the line's text goes on without it.
        {true,
         "",
         {},
         "and ",
         {"1.1.1.2/2 FERRYMAN: A toll, a toll, and then the shore.",
          "1.1.1.2/2 (stage direction): Enter Wren and Moss",
          "1.1.3.1/4 WREN & MOSS & FERRYMAN: Then sing, and row,",
          "1.1.3.2/5 WREN & MOSS & FERRYMAN: and row again.",
          "1.2.1.1/1 BOTH: No song is left, and still the river sings."}},
        {true, "", {}, "hand", {"1.1.1.2/2 (stage direction): holding out his hand"}},
        {true, "", {}, "they sing", {"1.1.3.1/4 (stage direction): they sing"}},
        // A stage direction inside one is part of its text.
        {true, "", {}, "Exeunt", {"1.1.3.2/5 (stage direction): Bells. Exeunt"}},
        // An act of speeches without scenes: its scene 0.
        {true, "", {}, "Night", {"2.1.0.0/0 (stage direction): Night on the water"}},
        {true, "", {}, "Exit", {"2.1.1.1/1 (stage direction): Exit Moss"}},
        // Before an act's first scene, in a division of no speech, in the cast list: left out.
        {true, "", {}, "Music", {}},
        {true, "", {}, "dumb show", {}},
        {true, "", {}, "at night", {}},
        // Each of the names a speaker text gives is a speaker of the speech.
        {true,
         "",
         {"MOSS"},
         "r",
         {"1.1.2.1/3 WREN & MOSS: We pay in song, we have no other coin.",
          "1.1.3.1/4 WREN & MOSS & FERRYMAN: Then sing, and row,",
          "1.1.3.2/5 WREN & MOSS & FERRYMAN: and row again.",
          "2.1.1.1/1 MOSS & WREN: Row on, row on, the toll is paid in full."}},
    };
    for (const Case& c : cases) {
        MatchOptions options;
        options.allText = c.allText;
        options.speakers = c.speakers;
        const DocumentBuilder* documents[] = {c.allText ? all.get() : plain.get()};
        SearchSession session(documents, 1, nullptr, nullptr, options);
        Recorder recorder;
        session.setReportWriter(&recorder);
        session.search(c.needle, std::string(c.needle).size());
        EXPECT_EQ(recorder.rows, c.rows) << c.needle << (c.allText ? " with all text" : "");
        recorder.rows.clear();
        session.searchLineByLine(c.needle, std::string(c.needle).size());
        EXPECT_EQ(recorder.rows, c.rows) << c.needle << " line by line";
    }
}

// A play bound without all text, searched for all text, is its tree alone.
TEST(AllTextSearch, TreeWithoutSideElementsGivesTheDefaultLines) {
    const auto plain = load(false);
    MatchOptions options;
    options.allText = true;
    const DocumentBuilder* documents[] = {plain.get()};
    SearchSession session(documents, 1, nullptr, nullptr, options);
    Recorder recorder;
    session.setReportWriter(&recorder);
    EXPECT_EQ(session.search("river", 5), 2);
}
