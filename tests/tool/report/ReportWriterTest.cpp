// The forms of output a search writes through: the text reports with context and colour, JSON
// Lines (parsed back), and counts; what each does when its output fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "plays/DocumentBuilder.h"
#include "support/ElementScript.h"
#include "support/FailingOutput.h"
#include "tool/SearchSession.h"
#include "tool/report/CountReportWriter.h"
#include "tool/report/JsonReportWriter.h"
#include "tool/report/TextReportWriter.h"
#include "xml/XmlStreamParser.h"

namespace {

using Json = nlohmann::ordered_json;

/// Two plays: the first with titles to escape, a speech of five lines and one without a speaker,
/// an act and a scene without titles, and an empty speaker; the second a single line.
class Plays {
public:
    // `documents` holds the addresses of `first` and `second` in this same object, so a Plays has
    // to stay where it was built; the tests keep one as a local and pass it by reference. "wind"
    // stands in five lines of the first play and one of the second, which is the 6 expected below.
    // Changing a LINE here changes those counts, the context rows and the byte offsets.
    Plays() : first(nullptr), second(nullptr) {
        parse(first,
              "<PLAY><TITLE>A \"quoted\"\ttitle \\ here</TITLE>"
              "<ACT><TITLE>ACT I</TITLE><SCENE><TITLE>SCENE I</TITLE>"
              "<SPEECH><SPEAKER>ANNA</SPEAKER><LINE>one wind</LINE><LINE>two</LINE>"
              "<LINE>wind and wind</LINE><LINE>four</LINE><LINE>five windy</LINE></SPEECH>"
              "<SPEECH><LINE>a\nwind</LINE></SPEECH></SCENE></ACT>"
              "<ACT><SCENE><SPEECH><SPEAKER></SPEAKER><LINE>Café wind</LINE></SPEECH></SCENE>"
              "</ACT></PLAY>");
        // "calm" stands on the first line of a speech and nowhere else, which gives a search with
        // one hit. Lacking titles and a speaker, this play also shows what stands in for them:
        // "(not found)" in text and null in JSON.
        parse(second,
              "<PLAY><TITLE>B</TITLE><ACT><SCENE><SPEECH><LINE>calm</LINE><LINE>wind"
              "</LINE></SPEECH></SCENE></ACT></PLAY>");
    }
    const DocumentBuilder* const* slots() const { return documents; }
    const char* const* paths() const { return names; }

private:
    // The whole document goes in as one final chunk. `errorText` starts null and delete[] accepts
    // null, so the one release serves a good parse and a failed one.
    static void parse(DocumentBuilder& builder, const std::string& xml) {
        XmlStreamParser parser(&builder, true);
        char* errorText = nullptr;
        EXPECT_TRUE(
            parser.parse(xml.data(), static_cast<int>(xml.size()), true, errorText, nullptr));
        delete[] errorText;
    }
    DocumentBuilder first;
    DocumentBuilder second;
    // A missing slot between them keeps the second play's number 3.
    const DocumentBuilder* documents[3] = {&first, nullptr, &second};
    const char* names[3] = {"plays/a.xml", "gone.xml", "b\\c.xml"};
};

/// What one search writes through `writer`, and the count it returns.
std::string searched(const Plays& plays, ReportWriter& writer, CapturedStream& out,
                     const std::string& search, int* count = nullptr) {
    // No input stream is needed because search() is called directly and run(), which reads the
    // searches, is not. The writer has to be built on the same `out`, since the text returned is
    // read from there.
    SearchSession session(plays.slots(), 3, nullptr, out.get());
    session.setReportWriter(&writer);
    session.setPaths(plays.paths());
    const int found = session.search(search.data(), search.size());
    if (count != nullptr) *count = found;
    EXPECT_EQ(session.ending(), SearchSession::Ending::finished);
    return out.contents();
}

std::vector<Json> jsonLines(const std::string& text) {
    std::vector<Json> objects;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions off, a line that does not parse gives a discarded value and the check
        // below names the line. It is stored all the same, so there are as many objects as lines.
        Json object = Json::parse(line, nullptr, false);
        EXPECT_FALSE(object.is_discarded()) << line;
        objects.push_back(object);
    }
    return objects;
}

/// The options the writers lay their reports out by, colour decided.
OutputOptions laidOut(int context, bool colour) {
    // Fields not set here keep their defaults. In text a context of -1 and one of 0 give the same
    // rows, but in JSON 0 already adds empty "before" and "after" arrays.
    OutputOptions options;
    options.context = context;
    options.colour = colour ? OutputOptions::Colour::always : OutputOptions::Colour::never;
    return options;
}

// Report 2 is the one for "wind and wind", as "one wind" comes first. The text ends before the
// LINE rows, so each case adds just its own. The title is printed raw: quotes, tab and backslash
// are not escaped.
const char header[] =
    "FOUND OCCURANCE number 2:\n PLAY 1: A \"quoted\"\ttitle \\ here\n ACT 1: ACT I\n"
    " SCENE 1: SCENE I\n SPEECH 1: ANNA\n";

}  // namespace

// Context rows stop at the speech's ends; colour wraps each match of the found row only.
TEST(TextReports, ContextAndColour) {
    const Plays plays;
    struct Case {
        const char* name;
        OutputOptions options;
        std::string secondReport;  // of "wind and wind", line 3 of 5
    } cases[] = {
        {"plain", laidOut(-1, false), std::string(header) + " LINE 3: wind and wind\n\n"},
        {"no context lines", laidOut(0, false), std::string(header) + " LINE 3: wind and wind\n\n"},
        {"one line each side", laidOut(1, false),
         std::string(header) + " LINE 2- two\n LINE 3: wind and wind\n LINE 4- four\n\n"},
        {"more than the speech", laidOut(9, false),
         std::string(header) +
             " LINE 1- one wind\n LINE 2- two\n LINE 3: wind and wind\n LINE 4- four\n"
             " LINE 5- five windy\n\n"},
        {"colour", laidOut(-1, true),
         std::string(header) + " LINE 3: \x1b[1;31mwind\x1b[0m and \x1b[1;31mwind\x1b[0m\n\n"},
        {"colour with context", laidOut(1, true),
         std::string(header) + " LINE 2- two\n LINE 3: \x1b[1;31mwind\x1b[0m and "
                               "\x1b[1;31mwind\x1b[0m\n LINE 4- four\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedStream out;
        TextReportWriter writer(out.get(), c.options);
        int count = 0;
        const std::string text = searched(plays, writer, out, "wind", &count);
        // Found lines are counted, not matches: "wind and wind" holds two matches and adds one.
        EXPECT_EQ(count, 6);
        const std::size_t second = text.find("FOUND OCCURANCE number 2:");
        const std::size_t third = text.find("FOUND OCCURANCE number 3:");
        ASSERT_NE(third, std::string::npos);
        EXPECT_EQ(text.substr(second, third - second), c.secondReport);
    }
    // The first and last lines of a speech have context on one side only.
    CapturedStream out;
    // The null slot counts as play 2, so this play is reported as PLAY 3. Two lines of context are
    // asked for, but the speech has one more line, so a single row follows.
    TextReportWriter writer(out.get(), laidOut(2, true));
    EXPECT_EQ(searched(plays, writer, out, "calm"),
              "FOUND OCCURANCE number 1:\n PLAY 3: B\n ACT 1: (not found)\n"
              " SCENE 1: (not found)\n SPEECH 1: (not found)\n"
              " LINE 1: \x1b[1;31mcalm\x1b[0m\n LINE 2- wind\n\n");
}

TEST(JsonReports, EachFoundLineParsesBackWithItsPlace) {
    const Plays plays;
    CapturedStream out;
    JsonReportWriter writer(out.get());
    const std::string text = searched(plays, writer, out, "wind");
    const std::vector<Json> objects = jsonLines(text);
    ASSERT_EQ(objects.size(), 6u);
    // Compact, keys in order: the first object whole.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "{\"search\":\"wind\",\"number\":1,\"play\":{\"number\":1,\"path\":\"plays/a.xml\","
              "\"title\":\"A \\\"quoted\\\"\\ttitle \\\\ here\"},\"act\":{\"number\":1,"
              "\"title\":\"ACT I\"},\"scene\":{\"number\":1,\"title\":\"SCENE I\"},"
              "\"speech\":{\"number\":1,\"speaker\":\"ANNA\"},\"line\":{\"number\":1,"
              "\"text\":\"one wind\",\"matches\":[[4,8]]}}");
    struct Expected {
        int number, play, act, scene, speech, line;
        // Json values let the table tell null from an empty string: a speech with no SPEAKER gives
        // null, one with an empty SPEAKER gives "". Matches are byte ranges with the end left out.
        // In "Café wind" the é takes two bytes, 3 and 4, so "wind" starts at byte 6, not 5, and
        // its range is 6 to 10.
        Json path, speaker, actTitle, text, matches;
    } expected[] = {
        {1, 1, 1, 1, 1, 1, "plays/a.xml", "ANNA", "ACT I", "one wind", {{4, 8}}},
        {2, 1, 1, 1, 1, 3, "plays/a.xml", "ANNA", "ACT I", "wind and wind", {{0, 4}, {9, 13}}},
        {3, 1, 1, 1, 1, 5, "plays/a.xml", "ANNA", "ACT I", "five windy", {{5, 9}}},
        {4, 1, 1, 1, 2, 1, "plays/a.xml", nullptr, "ACT I", "a\nwind", {{2, 6}}},
        {5, 1, 2, 1, 1, 1, "plays/a.xml", "", nullptr, "Café wind", {{6, 10}}},
        {6, 3, 1, 1, 1, 2, "b\\c.xml", nullptr, nullptr, "wind", {{0, 4}}},
    };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        const Json& o = objects[i];
        const Expected& e = expected[i];
        EXPECT_EQ(o["search"], "wind");
        EXPECT_EQ(o["number"], e.number);
        EXPECT_EQ(o["play"]["number"], e.play);
        EXPECT_EQ(o["play"]["path"], e.path);
        EXPECT_EQ(o["act"]["number"], e.act);
        EXPECT_EQ(o["act"]["title"], e.actTitle);
        EXPECT_EQ(o["scene"]["number"], e.scene);
        EXPECT_EQ(o["speech"]["number"], e.speech);
        EXPECT_EQ(o["speech"]["speaker"], e.speaker);
        EXPECT_EQ(o["line"]["number"], e.line);
        EXPECT_EQ(o["line"]["text"], e.text);
        EXPECT_EQ(o["line"]["matches"], e.matches);
        // Without a context option the key is left out altogether, which differs from the empty
        // array that a context of 0 gives.
        EXPECT_FALSE(o["line"].contains("before"));
    }
    // A raw line feed in the text would split the object over two lines, and a reader taking one
    // object per line could parse neither half.
    EXPECT_NE(text.find("\"text\":\"a\\nwind\""), std::string::npos);
}

// A path is any bytes: one that is not UTF-8 gives valid JSON, each maximal invalid sequence one
// U+FFFD, whatever else it holds.
TEST(JsonReports, PathThatIsNotUtf8) {
    const Plays plays;
    struct Case {
        const char* path;
        std::string shown;
    } cases[] = {
        {"\xFF.xml", "\xEF\xBF\xBD.xml"},
        {"\x01\xFF.xml", "\x01\xEF\xBF\xBD.xml"},
        {"caf\xC3.xml", "caf\xEF\xBF\xBD.xml"},
        {"caf\xC3\xA9.xml", "caf\xC3\xA9.xml"},
    };
    // Paths are compared after parsing, so \x01 stands for the byte itself. In "caf\xC3.xml" the
    // lead byte lacks its second byte: it alone becomes U+FFFD and the dot after it stays. With
    // \xA9 following, the pair is a valid é and comes through unchanged.
    for (const Case& c : cases) {
        CapturedStream out;
        JsonReportWriter writer(out.get());
        const char* paths[3] = {c.path, "gone.xml", "b.xml"};
        SearchSession session(plays.slots(), 3, nullptr, out.get());
        session.setReportWriter(&writer);
        session.setPaths(paths);
        ASSERT_GT(session.search("one", 3), 0);
        const std::vector<Json> objects = jsonLines(out.contents());
        ASSERT_FALSE(objects.empty());
        EXPECT_EQ(objects[0]["play"]["path"], c.shown) << out.contents();
    }
}

TEST(JsonReports, ContextArraysWheneverContextIsAsked) {
    const Plays plays;
    struct Case {
        int context;
        Json before, after;  // of "wind and wind", line 3 of 5
    } cases[] = {
        {0, Json::array(), Json::array()},
        {1, {{{"number", 2}, {"text", "two"}}}, {{{"number", 4}, {"text", "four"}}}},
        {INT_MAX,
         {{{"number", 1}, {"text", "one wind"}}, {{"number", 2}, {"text", "two"}}},
         {{{"number", 4}, {"text", "four"}}, {{"number", 5}, {"text", "five windy"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        CapturedStream out;
        JsonReportWriter writer(out.get(), laidOut(c.context, false));
        const std::vector<Json> objects = jsonLines(searched(plays, writer, out, "wind and"));
        ASSERT_EQ(objects.size(), 1u);
        const Json& line = objects[0]["line"];
        // ordered_json keeps keys in the order they were read, so this compares the order in the
        // output; plain nlohmann::json would sort them.
        std::vector<std::string> keys;
        for (const auto& item : line.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"number", "text", "matches", "before", "after"}));
        EXPECT_EQ(line["before"], c.before);
        EXPECT_EQ(line["after"], c.after);
    }
}

// The search string as the count's JSON shows it: escapes in lower-case hex, and each maximal
// invalid UTF-8 sequence as one U+FFFD.
TEST(CountReports, PlainAndJson) {
    const Plays plays;
    struct Case {
        // A search with a zero byte is built with an explicit length, as the literal would
        // otherwise end at the zero. "wi\0nd" must count 0: cut at the zero it would be "wi" and
        // count 6. The literal "a\xff" "b" is in two parts because a hex escape takes in every hex
        // digit that follows, and b is one.
        std::string search;
        bool json;
        // The number of U+FFFD depends on how much of a valid sequence the bytes make. \xe2\x82
        // and \xf0\x9f\x98 are proper beginnings cut short, so each gives one. \xc0 can start
        // nothing and \x80 cannot stand alone, so together they give two.
        std::string expected;
    } cases[] = {
        {"wind", false, "6\n"},
        {"nothing like it", false, "0\n"},
        {std::string("wi\0nd", 5), false, "0\n"},
        {"wind", true, "{\"search\":\"wind\",\"count\":6}\n"},
        {"\x1b[\x01\"\\/\t", true, "{\"search\":\"\\u001b[\\u0001\\\"\\\\/\\t\",\"count\":0}\n"},
        {std::string("a\0b", 3), true, "{\"search\":\"a\\u0000b\",\"count\":0}\n"},
        {"a\xff"
         "b",
         true,
         "{\"search\":\"a\xef\xbf\xbd"
         "b\",\"count\":0}\n"},
        {"\xe2\x82x", true, "{\"search\":\"\xef\xbf\xbdx\",\"count\":0}\n"},  // cut short
        {"\xc0\x80", true, "{\"search\":\"\xef\xbf\xbd\xef\xbf\xbd\",\"count\":0}\n"},
        {"\xed\xa0\x80", true,  // a surrogate: no byte of it starts a valid sequence
         "{\"search\":\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\",\"count\":0}\n"},
        {"end\xf0\x9f\x98", true, "{\"search\":\"end\xef\xbf\xbd\",\"count\":0}\n"},
        {"caf\xc3\xa9", true, "{\"search\":\"caf\xc3\xa9\",\"count\":0}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.search));
        CapturedStream out;
        CountReportWriter writer(out.get(), c.json);
        EXPECT_EQ(searched(plays, writer, out, c.search), c.expected);
        if (c.json) {
            EXPECT_FALSE(Json::parse(c.expected, nullptr, false).is_discarded());
        }
    }
}

// Each writer tells a failed write, wherever in its output the room runs out.
TEST(ReportWriters, EveryFailedWriteIsTold) {
    const Plays plays;
    struct Form {
        const char* name;
        bool json;
        bool count;
    } forms[] = {{"json", true, false},
                 {"count", false, true},
                 {"count json", true, true},
                 {"text with context and colour", false, false}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Each run builds a new session and new writers on the given stream, so nothing carries
        // over from one budget to the next. Three writers are built, but the session gets one and
        // only that one writes.
        const auto run = [&](std::FILE* stream, int& error) {
            JsonReportWriter json(stream, {1, true});
            CountReportWriter count(stream, form.json);
            TextReportWriter text(stream, {1, true});
            // The branches have unrelated pointer types, so ?: accepts them only after a cast to
            // their common base; &text then converts by itself.
            ReportWriter* writer = form.count  ? static_cast<ReportWriter*>(&count)
                                   : form.json ? static_cast<ReportWriter*>(&json)
                                               : &text;
            SearchSession session(plays.slots(), 3, nullptr, stream);
            session.setReportWriter(writer);
            session.search("wind", 4);
            error = session.errorNumber();
            return session.ending();
        };
        std::size_t whole = 0;
        {
            FailingOutput out(SIZE_MAX);
            int error = 0;
            ASSERT_EQ(run(out.get(), error), SearchSession::Ending::finished);
            whole = out.written.size();
        }
        ASSERT_GT(whole, 0u);
        // The first run, with room for everything, gave the full length. Each budget here is below
        // it, so at least one byte never fits. Steps of 7 give 0, 7, 14 and so on; the plain
        // count, "6\n", is two bytes long and is tried with budget 0 alone.
        for (std::size_t budget = 0; budget < whole; budget += 7) {
            FailingOutput out(budget);
            int error = 0;
            EXPECT_EQ(run(out.get(), error), SearchSession::Ending::writeFailed) << budget;
            EXPECT_EQ(error, ENOSPC) << budget;
        }
    }
}

// With a prompt stream of its own the prompt goes there; with none, there is no prompt.
TEST(SearchSessionPrompt, GoesWhereItIsSent) {
    const Plays plays;
    const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
    for (const bool elsewhere : {true, false}) {
        std::FILE* in = std::tmpfile();
        // The first line is a search and the empty second line ends the run, so the session asks
        // twice.
        std::fputs("calm\n\n", in);
        std::rewind(in);
        CapturedStream out;
        CapturedStream messages;
        CountReportWriter count(out.get(), false);
        SearchSession session(plays.slots(), 3, in, out.get());
        session.setReportWriter(&count);
        session.setPromptStream(elsewhere ? messages.get() : nullptr);
        EXPECT_EQ(session.run(), SearchSession::Ending::finished);
        EXPECT_EQ(out.contents(), "1\n");
        EXPECT_EQ(messages.contents(), elsewhere ? prompt + prompt : "");
        std::fclose(in);
    }
}
