// The writer and the prompt each set of output options gives, when colour is on, and the values
// the colour and context options take.
#include "tool/report/SearchOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plays/DocumentBuilder.h"
#include "support/ElementScript.h"
#include "tool/SearchSession.h"
#include "xml/XmlStreamParser.h"

namespace {

using Colour = OutputOptions::Colour;

// Fields not set here keep their defaults. `stringsGiven` is what silences the prompt in the last
// two cases of the table, even with the input marked as a terminal.
OutputOptions optionsOf(bool json, bool count, bool stringsGiven) {
    OutputOptions options;
    options.json = json;
    options.count = count;
    options.stringsGiven = stringsGiven;
    return options;
}

}  // namespace

// For each set of options, a run over one play with the input "wind", then its end: what the
// output holds and what standard error holds.
TEST(SearchOutput, WriterAndPromptForEachSetOfOptions) {
    DocumentBuilder builder(nullptr);
    const std::string xml =
        "<PLAY><TITLE>T</TITLE><ACT><SCENE><SPEECH><LINE>wind</LINE></SPEECH></SCENE></ACT>"
        "</PLAY>";
    XmlStreamParser parser(&builder, true);
    char* errorText = nullptr;
    ASSERT_TRUE(parser.parse(xml.data(), static_cast<int>(xml.size()), true, errorText, nullptr));
    const DocumentBuilder* slots[] = {&builder};
    const char* paths[] = {"t.xml"};

    const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
    const std::string report =
        "FOUND OCCURANCE number 1:\n PLAY 1: T\n ACT 1: (not found)\n SCENE 1: (not found)\n"
        " SPEECH 1: (not found)\n LINE 1: wind\n\n";
    const std::string object =
        "{\"search\":\"wind\",\"number\":1,\"play\":{\"number\":1,\"path\":\"t.xml\","
        "\"title\":\"T\"},\"act\":{\"number\":1,\"title\":null},\"scene\":{\"number\":1,"
        "\"title\":null},\"speech\":{\"number\":1,\"speaker\":null},\"line\":{\"number\":1,"
        "\"text\":\"wind\",\"matches\":[[0,4]]}}\n";
    struct Case {
        const char* name;
        OutputOptions options;
        // The input is really a temporary file, so this flag alone says whether it counts as a
        // terminal. It matters for JSON: at a terminal the prompt goes to standard error, from a
        // pipe there is none, and standard output holds JSON alone either way. The plain text and
        // count forms prompt on standard output even without a terminal.
        bool inputIsTerminal;
        std::string output;
        std::string errors;
    } cases[] = {
        {"text", optionsOf(false, false, false), false, prompt + report + prompt, ""},
        {"count", optionsOf(false, true, false), false, prompt + "1\n" + prompt, ""},
        {"json from a pipe", optionsOf(true, false, false), false, object, ""},
        {"json at a terminal", optionsOf(true, false, false), true, object, prompt + prompt},
        {"count json at a terminal", optionsOf(true, true, false), true,
         "{\"search\":\"wind\",\"count\":1}\n", prompt + prompt},
        {"text, strings given", optionsOf(false, false, true), true, report, ""},
        {"json, strings given", optionsOf(true, false, true), true, object, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* in = std::tmpfile();
        // No empty line follows, so the run stops at the end of the input: one prompt comes before
        // "wind" and one before the read that finds nothing more. The ending is still `finished`.
        std::fputs("wind\n", in);
        std::rewind(in);
        CapturedStream out;
        CapturedStream errors;
        SearchSession session(slots, 1, in, out.get());
        session.setPaths(paths);
        SearchOutput output(c.options, out.get(), false);
        // attach() has to come before run(), since it gives the session the writer and the prompt
        // stream that the run uses.
        output.attach(session, c.inputIsTerminal, errors.get());
        EXPECT_EQ(session.run(), SearchSession::Ending::finished);
        EXPECT_EQ(out.contents(), c.output);
        EXPECT_EQ(errors.contents(), c.errors);
        std::fclose(in);
    }
}

TEST(SearchOutput, ColourOnlyWhereAsked) {
    // `never` and `always` decide alone: `always` wins over a missing terminal, "dumb" and a set
    // `noColor` together. `automatic` needs a terminal, a `term` other than "dumb" and a null
    // `noColor`. A null `term` does not stop it.
    struct Case {
        Colour when;
        bool terminal;
        const char* term;
        const char* noColor;
        bool wanted;
    } cases[] = {
        {Colour::never, true, "xterm", nullptr, false},
        {Colour::always, false, "dumb", "1", true},
        {Colour::automatic, true, "xterm", nullptr, true},
        {Colour::automatic, true, nullptr, nullptr, true},
        {Colour::automatic, false, "xterm", nullptr, false},
        {Colour::automatic, true, "dumb", nullptr, false},
        {Colour::automatic, true, "xterm", "", false},  // set, even empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchOutput::colourWanted(c.when, c.terminal, c.term, c.noColor), c.wanted)
            << static_cast<int>(c.when) << c.terminal << (c.term != nullptr ? c.term : "unset")
            << (c.noColor != nullptr ? "NO_COLOR" : "");
    }
}
