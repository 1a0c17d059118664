// Hostile documents and search input: each run gets exactly its messages, no sanitizer report
// (which would show on standard error), and the other document of the run stays searchable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolProcess.h"

namespace fs = std::filesystem;

namespace {

const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";

// The document loaded after each hostile one, to show that loading went on unharmed.
const std::string witness =
    "<PLAY><TITLE>Witness</TITLE><ACT><TITLE>I</TITLE><SCENE><TITLE>S</TITLE>"
    "<SPEECH><SPEAKER>W</SPEAKER><LINE>the witness wind</LINE></SPEECH></SCENE></ACT></PLAY>\n";

std::string witnessHit(int occurrence, int play) {
    return "FOUND OCCURANCE number " + std::to_string(occurrence) + ":\n PLAY " +
           std::to_string(play) +
           ": Witness\n ACT 1: I\n SCENE 1: S\n SPEECH 1: W\n LINE 1: the witness wind\n\n";
}

/// A hit in a document that has no act, scene or speaker titles.
std::string bareHit(int occurrence, const std::string& playTitle, const std::string& line) {
    return "FOUND OCCURANCE number " + std::to_string(occurrence) + ":\n PLAY 1: " + playTitle +
           "\n ACT 1: (not found)\n SCENE 1: (not found)\n SPEECH 1: (not found)\n LINE 1: " +
           line + "\n\n";
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

/// A scratch folder with files written into it, removed at the end of the test.
class Scratch {
public:
    Scratch() {
        char name[] = "/tmp/playsearch-hostile-XXXXXX";
        path = mkdtemp(name);
        write("witness.xml", witness);
    }
    ~Scratch() { fs::remove_all(path); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    ToolResult run(const std::vector<std::string>& arguments, const std::string& input,
                   unsigned long addressSpaceLimit = 0) const {
        return runTool(path.string(), arguments, input, addressSpaceLimit);
    }
    ToolResult runWith(const std::vector<std::string>& arguments, const std::string& input,
                       const ToolStreams& streams) const {
        return runToolWith(path.string(), arguments, input, streams);
    }

private:
    fs::path path;
};

std::string parsing(const std::string& path) { return "Parsing file : " + path + "\n"; }

std::string failed(const std::string& path, int line, const std::string& message) {
    return "Failed to parse file " + path + "\n\tline: " + std::to_string(line) +
           "\n\terror: " + message + "\n";
}

}  // namespace

TEST(HostileInput, DeeplyNestedUnknownElementsAreCountedNotRecursed) {
    Scratch scratch;
    scratch.write("deep.xml", "<PLAY>" + repeat("<u>", 100000) + repeat("</u>", 100000) +
                                  "<TITLE>Deep</TITLE><ACT><SCENE><SPEECH><LINE>outer " +
                                  repeat("<x>", 100000) + "inner" + repeat("</x>", 100000) +
                                  " text</LINE></SPEECH></SCENE></ACT></PLAY>\n");
    const ToolResult result = scratch.run({"deep.xml", "witness.xml"}, "outer\ninner\nwind\n");
    EXPECT_EQ(result.standardError, parsing("deep.xml") + parsing("witness.xml"));
    EXPECT_EQ(result.standardOutput, prompt + bareHit(1, "Deep", "outer  text") + prompt + prompt +
                                         witnessHit(1, 2) + prompt);
    EXPECT_EQ(result.status, 0);
}

TEST(HostileInput, MalformedDocumentsFailWithTheParsersMessage) {
    // Eight levels of ten references each: 10^8 bytes from a document of a few hundred.
    std::string laughs = "<!DOCTYPE PLAY [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (char level = 'b'; level <= 'h'; ++level) {
        laughs += std::string("<!ENTITY ") + level + " \"" +
                  repeat(std::string("&") + static_cast<char>(level - 1) + ";", 10) + "\">\n";
    }
    laughs += "]>\n<PLAY><TITLE>&h;</TITLE></PLAY>\n";
    struct Case {
        const char* name;
        std::string document;
        int line;
        const char* message;
    } cases[] = {
        {"bomb.xml", laughs, 11,
         "limit on input amplification factor (from DTD and entities) breached"},
        {"utf8.xml", "<PLAY>\n<TITLE>bad \xff\xfe bytes</TITLE>\n</PLAY>\n", 2,
         "not well-formed (invalid token)"},
        {"zero.xml", std::string("<PLAY>\n\n<TITLE>zero \0 byte</TITLE>\n</PLAY>\n", 38), 3,
         "not well-formed (invalid token)"},
        {"zeroref.xml", "<PLAY>\n<TITLE>&#0;</TITLE>\n</PLAY>\n", 2,
         "reference to invalid character number"},
        {"encoding.xml", "<?xml version=\"1.0\" encoding=\"x-no-such\"?>\n<PLAY/>\n", 1,
         "unknown encoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        scratch.write(c.name, c.document);
        const ToolResult result = scratch.run({c.name, "witness.xml"}, "wind\n");
        EXPECT_EQ(result.standardError,
                  parsing(c.name) + failed(c.name, c.line, c.message) + parsing("witness.xml"));
        EXPECT_EQ(result.standardOutput, prompt + witnessHit(1, 2) + prompt);
        EXPECT_EQ(result.status, 0);
    }
}

// One token of megabytes, which an Expat without the large-token fix re-scans from its start on
// every chunk (minutes for these); each loads, and so does the document after it.
TEST(HostileInput, LargeTokensLoad) {
#ifdef PLAYSEARCH_SLOW_EXPAT
    GTEST_SKIP() << "built with PLAYSEARCH_ALLOW_SLOW_EXPAT: this Expat re-scans large tokens";
#endif
    const std::string body =
        "<ACT><SCENE><SPEECH><LINE>after the token</LINE></SPEECH></SCENE></ACT></PLAY>\n";
    const std::string tenMegabytes(10u << 20, 'v');
    const struct Case {
        const char* name;
        std::string document;
    } cases[] = {
        {"attribute.xml", "<PLAY big=\"" + tenMegabytes + "\">" + body},
        {"comment.xml", "<PLAY><!--" + tenMegabytes + "-->" + body},
        {"instruction.xml", "<PLAY><?render " + tenMegabytes + "?>" + body},
        {"tag_name.xml", "<PLAY><n" + std::string(2u << 20, 'n') + "/>" + body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        scratch.write(c.name, c.document);
        const ToolResult result = scratch.run({c.name, "witness.xml"}, "after\nwind\n");
        EXPECT_EQ(result.standardError, parsing(c.name) + parsing("witness.xml"));
        EXPECT_EQ(result.standardOutput, prompt + bareHit(1, "(not found)", "after the token") +
                                             prompt + witnessHit(1, 2) + prompt);
        EXPECT_EQ(result.status, 0);
    }
}

TEST(HostileInput, Utf16DocumentIsSearchedInUtf8) {
    const std::u16string text =
        u"\ufeff<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<PLAY><TITLE>Sixteen</TITLE>"
        u"<ACT><SCENE><SPEECH><LINE>na\u00efve wind</LINE></SPEECH></SCENE></ACT></PLAY>\n";
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    Scratch scratch;
    scratch.write("sixteen.xml", bytes);
    const ToolResult result = scratch.run({"sixteen.xml", "witness.xml"}, "na\xc3\xafve\nwind\n");
    EXPECT_EQ(result.standardError, parsing("sixteen.xml") + parsing("witness.xml"));
    EXPECT_EQ(result.standardOutput, prompt + bareHit(1, "Sixteen", "na\xc3\xafve wind") + prompt +
                                         bareHit(1, "Sixteen", "na\xc3\xafve wind") +
                                         witnessHit(2, 2) + prompt);
}

TEST(HostileInput, PathsThatAreNotUtf8AreWrittenBackByteForByte) {
    Scratch scratch;
    scratch.write("bad\xff.xml", witness);
    const ToolResult result = scratch.run({"gone\xfe.xml", "bad\xff.xml"}, "wind\n");
    EXPECT_EQ(result.standardError, parsing("gone\xfe.xml") + "Failed to open file gone\xfe.xml\n" +
                                        parsing("bad\xff.xml"));
    EXPECT_EQ(result.standardOutput, prompt + witnessHit(1, 2) + prompt);
}

TEST(HostileInput, SearchInputWithZeroBytesAndWithoutLineFeeds) {
    Scratch scratch;
    // A string holding a zero byte matches nothing (not even what stands before the zero byte),
    // and the search goes on; a zero byte at the start of a line ends it.
    ToolResult result =
        scratch.run({"witness.xml"}, std::string("wi\0nd\nwind\n\0wind\nwind\n", 23));
    EXPECT_EQ(result.standardOutput, prompt + prompt + witnessHit(1, 1) + prompt);
    // Ten megabytes without a line feed: one search for all of it, then the end.
    result = scratch.run({"witness.xml"}, std::string(10u << 20, 'w'));
    EXPECT_EQ(result.standardOutput, prompt + prompt);
    EXPECT_EQ(result.standardError, parsing("witness.xml"));
}

// Zero bytes on standard input, under a limit that holding them would break: an endless stream
// of them ends the search at its first byte, and a line with a zero byte after its start keeps
// nothing past it, however long the line is, and the search goes on.
TEST(HostileInput, ZeroBytesOnStandardInputAreNotHeld) {
#ifdef PLAYSEARCH_BINARY_SANITIZED
    GTEST_SKIP() << "a sanitized binary cannot run under a small address-space limit";
#endif
    Scratch scratch;
    ToolStreams endless;
    endless.inputPath = "/dev/zero";
    endless.addressSpaceLimit = 64ul << 20;
    ToolResult result = scratch.runWith({"witness.xml"}, "", endless);
    EXPECT_EQ(result.standardError, parsing("witness.xml"));
    EXPECT_EQ(result.standardOutput, prompt);
    EXPECT_EQ(result.status, 0);

    const std::string longLine = std::string("wi\0", 3) + std::string(96u << 20, 'n') + "\n";
    result = scratch.run({"witness.xml"}, longLine + "wind\n", 64ul << 20);
    EXPECT_EQ(result.standardError, parsing("witness.xml"));
    EXPECT_EQ(result.standardOutput, prompt + prompt + witnessHit(1, 1) + prompt);
    EXPECT_EQ(result.status, 0);
}

// A small run asks the system for little: a small play loads and is searched under an
// address-space limit that the build on the plain heap meets too, with room to spare.
TEST(HostileInput, SmallPlayNeedsLittleAddressSpace) {
#ifdef PLAYSEARCH_BINARY_SANITIZED
    GTEST_SKIP() << "a sanitized binary cannot run under a small address-space limit";
#endif
    if (std::getenv("PLAYSEARCH_TEST_LAUNCHER") != nullptr) {
        GTEST_SKIP() << "a launcher (a memory checker) needs far more address space";
    }
    Scratch scratch;
    const ToolResult result = scratch.run({"witness.xml"}, "wind\n", 16ul << 20);
    EXPECT_EQ(result.standardError, parsing("witness.xml"));
    EXPECT_EQ(result.standardOutput, prompt + witnessHit(1, 1) + prompt);
    EXPECT_EQ(result.status, 0);
}

TEST(HostileInput, ExhaustedMemoryStopsWithStatusOne) {
#ifdef PLAYSEARCH_BINARY_SANITIZED
    GTEST_SKIP() << "a sanitized binary cannot run under a small address-space limit";
#endif
    // A million lines need far more than 64 MB once bound; the parser itself needs little.
    Scratch scratch;
    scratch.write("big.xml", "<PLAY><ACT><SCENE><SPEECH>" +
                                 repeat("<LINE>a line</LINE>\n", 1000000) +
                                 "</SPEECH></SCENE></ACT></PLAY>\n");
    const ToolResult result = scratch.run({"big.xml", "witness.xml"}, "wind\n", 64ul << 20);
    EXPECT_EQ(result.standardError, parsing("big.xml") + "playsearch: out of memory\n");
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.status, 1);

    // The same with workers: the files after big.xml may run out too, or load; either way the
    // run ends as big.xml's lack says, with nothing of theirs written.
    const ToolResult parallel = scratch.run(
        {"-j", "4", "big.xml", "witness.xml", "big.xml", "witness.xml"}, "wind\n", 64ul << 20);
    EXPECT_EQ(parallel.standardError, parsing("big.xml") + "playsearch: out of memory\n");
    EXPECT_EQ(parallel.standardOutput, "");
    EXPECT_EQ(parallel.status, 1);
}

// White space between elements is no text anyone reads: a speech holding more of it than the
// limit allows loads, and so does the next file.
TEST(HostileInput, WhiteSpaceBetweenElementsIsNotHeld) {
#ifdef PLAYSEARCH_BINARY_SANITIZED
    GTEST_SKIP() << "a sanitized binary cannot run under a small address-space limit";
#endif
    Scratch scratch;
    scratch.write("spaces.xml", "<PLAY><TITLE>Spaces</TITLE><ACT><SCENE><SPEECH>" +
                                    std::string(80u << 20, ' ') +
                                    "<LINE>a wind</LINE></SPEECH></SCENE></ACT></PLAY>\n");
    const ToolResult result = scratch.run({"spaces.xml", "witness.xml"}, "wind\n", 64ul << 20);
    EXPECT_EQ(result.standardError, parsing("spaces.xml") + parsing("witness.xml"));
    EXPECT_EQ(result.standardOutput,
              prompt + bareHit(1, "Spaces", "a wind") + witnessHit(2, 2) + prompt);
    EXPECT_EQ(result.status, 0);
}

TEST(HostileInput, DocumentExpatCannotHoldEndsTheRunOutOfMemory) {
#ifdef PLAYSEARCH_BINARY_SANITIZED
    GTEST_SKIP() << "a sanitized binary cannot run under a small address-space limit";
#endif
#ifdef PLAYSEARCH_SLOW_EXPAT
    GTEST_SKIP() << "built with PLAYSEARCH_ALLOW_SLOW_EXPAT: this Expat re-scans large tokens";
#endif
    if (std::getenv("PLAYSEARCH_TEST_LAUNCHER") != nullptr) {
        GTEST_SKIP() << "a launcher (a memory checker) needs far more address space";
    }
    // Expat keeps an unfinished token whole (an attribute, a comment), which needs more than the
    // limit here; the tree needs almost nothing, so it is Expat's own allocation that fails. The
    // document is not bad: the run cannot hold it, and ends as when the tree cannot be had.
    Scratch scratch;
    scratch.write("token.xml", "<PLAY big=\"" + std::string(24u << 20, 'v') + "\"/>\n");
    scratch.write("comment.xml", "<PLAY><!--" + std::string(20u << 20, 'c') + "--></PLAY>\n");
    const struct {
        std::vector<std::string> arguments;
        unsigned long limit;
    } runs[] = {
        {{"token.xml", "witness.xml"}, 64ul << 20},
        {{"witness.xml", "comment.xml", "witness.xml"}, 60ul << 20},
        {{"-j", "2", "witness.xml", "comment.xml", "witness.xml"}, 60ul << 20},
    };
    for (const auto& run : runs) {
        const std::size_t first = run.arguments[0] == "-j" ? 2 : 0;
        std::string expected;
        for (std::size_t i = first; i < run.arguments.size(); ++i) {
            expected += parsing(run.arguments[i]);
            if (run.arguments[i] != "witness.xml") break;
        }
        const ToolResult result = scratch.run(run.arguments, "wind\n", run.limit);
        EXPECT_EQ(result.standardError, expected + "playsearch: out of memory\n")
            << run.arguments[first];
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(result.status, 1);
    }
}

// Documents of the mapped vocabulary in bad shapes: each loads, or fails with the parser's
// message, as a play of our own would, in time linear in its size, and the witness after it is
// searched as ever. Each search string is counted (-c) over both, "wind" last, which only the
// witness holds.
TEST(HostileInput, MappedDocumentsInBadShapes) {
    const std::string open = "<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><text><body>";
    const std::string close = "</body></text></TEI>\n";
    const std::string lines = repeat("<lb n=\"1\"/>q", 1000000);
    std::string prefixes;
    for (int i = 0; i < 500000; ++i) prefixes += " xmlns:p" + std::to_string(i) + "=\"urn:p\"";
    const struct Case {
        const char* name;
        std::string document;
        std::string search;
        int count;
        int failedLine;  ///< 0: loads
        const char* message;
    } cases[] = {
        {"cut.xml", open + "<div type=\"act\"><sp><speaker>A</speaker>\n<l>cut off", "cut", 0, 2,
         "no element found"},
        {"no_text.xml",
         "<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><teiHeader><fileDesc><titleStmt><title>T"
         "</title></titleStmt></fileDesc></teiHeader></TEI>\n",
         "T", 0, 0, nullptr},
        {"no_speech.xml", open + "<div type=\"act\"><head>A</head><p>prose alone</p></div>" + close,
         "prose", 0, 0, nullptr},
        {"outside_divisions.xml",
         open + "<sp><l>loose</l></sp><div><sp><l>loose</l></sp></div>" + close, "loose", 2, 0,
         nullptr},
        {"empty_lines.xml", open + "<sp><l/><l></l><l> </l><l>x</l></sp>" + close, "x", 1, 0,
         nullptr},
        {"break_at_the_ends.xml", open + "<sp><p><lb/>x<lb/></p><p><lb n=\"1\"/></p></sp>" + close,
         "x", 1, 0, nullptr},
        {"nested_speeches.xml",
         open + repeat("<sp><speaker>S</speaker><l>inner</l>", 10000) + repeat("</sp>", 10000) +
             close,
         "inner", 10000, 0, nullptr},
        {"speaker_in_line.xml", open + "<sp><l>a <speaker>B</speaker> c</l></sp>" + close, "a B c",
         1, 0, nullptr},
        {"million_breaks.xml", open + "<sp><p>" + lines + "</p></sp>" + close, "q", 1000000, 0,
         nullptr},
        {"deep_divisions.xml",
         open + repeat("<div type=\"scene\"><sp><l>deep</l></sp>", 100000) +
             repeat("<sp><l>deep</l></sp></div>", 100000) + close,
         "deep", 200000, 0, nullptr},
        {"many_prefixes.xml",
         "<TEI xmlns=\"http://www.tei-c.org/ns/1.0\" xmlns:t=\"http://www.tei-c.org/ns/1.0\"" +
             prefixes + "><text><body><sp>" + repeat("<t:l>p</t:l>", 500000) + "</sp>" + close,
         "p", 500000, 0, nullptr},
        {"deep_acts.xml",
         open + repeat("<div type=\"act\"><head>h</head>", 100000) + "<sp><l>deep</l></sp>" +
             repeat("</div>", 100000) + close,
         "deep", 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        scratch.write(c.name, c.document);
        const ToolResult result =
            scratch.run({"-c", "-e", c.search, "-e", "wind", c.name, "witness.xml"}, "");
        const std::string failure =
            c.failedLine > 0 ? failed(c.name, c.failedLine, c.message) : std::string();
        EXPECT_EQ(result.standardError, parsing(c.name) + failure + parsing("witness.xml"));
        EXPECT_EQ(result.standardOutput, std::to_string(c.count) + "\n1\n");
        EXPECT_EQ(result.status, 0);
    }
}

// A division whose speeches are broken by very many nested divisions: its title goes into each
// run of it only while such copies stay within the document's own bytes, so the tree stays within
// a limit the document fits (once a run, 2 000 runs of two 100 KB headings held 400 MB).
TEST(HostileInput, TitlesOfABrokenDivisionAreNotCopiedWithoutBound) {
#ifdef PLAYSEARCH_BINARY_SANITIZED
    GTEST_SKIP() << "a sanitized binary cannot run under a small address-space limit";
#endif
    if (std::getenv("PLAYSEARCH_TEST_LAUNCHER") != nullptr) {
        GTEST_SKIP() << "a launcher (a memory checker) needs far more address space";
    }
    Scratch scratch;
    scratch.write("broken.xml",
                  "<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><text><body>"
                  "<div type=\"act\"><head>" +
                      std::string(100000, 'a') + "</head><div type=\"scene\"><head>" +
                      std::string(100000, 's') + "</head>" +
                      repeat("<sp><l>x</l></sp><div type=\"act\"><sp><l>y</l></sp>"
                             "</div>",
                             2000) +
                      "</div></div></body></text></TEI>\n");
    const ToolResult result = scratch.run(
        {"-c", "-e", "x", "-e", "y", "-e", "wind", "broken.xml", "witness.xml"}, "", 64ul << 20);
    EXPECT_EQ(result.standardError, parsing("broken.xml") + parsing("witness.xml"));
    EXPECT_EQ(result.standardOutput, "2000\n2000\n1\n");
    EXPECT_EQ(result.status, 0);
}

// A line's number within its scene, in a scene of many speeches, each found: every row is
// written, numbered through the scene, in time linear in the hits (counted again for each hit,
// 300 000 of them take minutes).
TEST(HostileInput, ManySpeechesOfOneSceneAreNumberedOnce) {
    const int speeches = 300000;
    Scratch scratch;
    scratch.write("speeches.xml",
                  "<PLAY><TITLE>P</TITLE><ACT><SCENE>" +
                      repeat("<SPEECH><SPEAKER>S</SPEAKER><LINE>x</LINE></SPEECH>", speeches) +
                      "</SCENE></ACT></PLAY>\n");
    for (const char* format : {"--oneline", "--csv"}) {
        SCOPED_TRACE(format);
        const ToolResult result =
            scratch.run({"-q", format, "-e", "x", "speeches.xml", "witness.xml"}, "");
        const std::string& out = result.standardOutput;
        const bool oneline = std::string(format) == "--oneline";
        EXPECT_EQ(static_cast<int>(std::count(out.begin(), out.end(), '\n')),
                  speeches + (oneline ? 0 : 1));
        const std::string last =
            oneline ? "speeches.xml:1.1.300000:S: x\n" : ",300000,S,S,1,300000,line,x,,0-1\r\n";
        ASSERT_GE(out.size(), last.size());
        EXPECT_EQ(out.substr(out.size() - last.size()), last);
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(result.status, 0);
    }
}

// A speech of many speakers counted by speaker: each of its found lines counts once for each
// name, a name given twice in it too, in time linear in the names (each name compared with all
// before it, 200 000 of them take minutes).
TEST(HostileInput, ManySpeakersOfOneSpeechAreCountedOnceEach) {
    const int names = 200000;
    std::string speakers = "<SPEAKER>A</SPEAKER>";
    for (int i = 0; i < names; ++i) speakers += "<SPEAKER>S" + std::to_string(i) + "</SPEAKER>";
    Scratch scratch;
    scratch.write("speakers.xml", "<PLAY><TITLE>P</TITLE><ACT><SCENE><SPEECH>" + speakers +
                                      "<SPEAKER>A</SPEAKER><LINE>x</LINE><LINE>x</LINE>"
                                      "</SPEECH></SCENE></ACT></PLAY>\n");
    const ToolResult result =
        scratch.run({"-q", "--count-by=speaker", "-e", "x", "speakers.xml", "witness.xml"}, "");
    const std::string& out = result.standardOutput;
    EXPECT_EQ(static_cast<int>(std::count(out.begin(), out.end(), '\n')), names + 1);
    EXPECT_EQ(out.substr(0, 11), "2\tA\n2\tS0\n2\t");
    const std::string last = "\n2\tS199999\n";
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.status, 0);
}
