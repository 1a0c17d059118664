// The built program on fixture documents: standard output, standard error and exit status,
// compared byte for byte with the files of each case under cases/.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ToolProcess.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path, const std::string& fallback = "") {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fallback;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PLAYSEARCH_CASES_DIR))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A case is a folder: `args` (one path per line, relative to the fixtures), optional `stdin`,
// and the expected `stdout`, `stderr` and, when not 0, `status`.
class EndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, OutputMatchesByteForByte) {
    const fs::path dir = fs::path(PLAYSEARCH_CASES_DIR) / GetParam();
    std::vector<std::string> arguments;
    std::istringstream lines(readFile(dir / "args"));
    for (std::string line; std::getline(lines, line);) arguments.push_back(line);

    const ToolResult result = runTool(PLAYSEARCH_FIXTURES_DIR, arguments, readFile(dir / "stdin"));
    EXPECT_EQ(result.standardError, readFile(dir / "stderr"));
    EXPECT_EQ(result.standardOutput, readFile(dir / "stdout"));
    EXPECT_EQ(result.status, std::stoi(readFile(dir / "status", "0")));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// The version comes from the project's own; like --help (a case folder) it stands anywhere
// among the paths and is then the whole run: no prompt, no input read.
TEST(EndToEndOptions, VersionIsTheProjects) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"},
                                                      {"alpha.xml", "--version", "beta.xml"},
                                                      {"--vers"},
                                                      {"--version", "--help"}}) {
        const ToolResult result = runTool(PLAYSEARCH_FIXTURES_DIR, arguments, "wind\n");
        EXPECT_EQ(result.standardOutput, "playsearch " PLAYSEARCH_VERSION "\n");
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(result.status, 0);
    }
}

namespace {

const char* const words[] = {"wind", "tide", "lamp", "gull", "clock", "rope", "salt", "bell"};

std::string randomLine(std::mt19937& random) {
    std::string line;
    const int count = 2 + static_cast<int>(random() % 5);
    for (int w = 0; w < count; ++w) {
        if (w > 0) line += ' ';
        line += words[random() % (sizeof words / sizeof words[0])];
    }
    return line;
}

/// A play of a few acts, scenes and speeches; sometimes large enough for many chunks.
std::string randomPlay(std::mt19937& random) {
    std::string play = "<PLAY><TITLE>" + randomLine(random) + "</TITLE>\n";
    const int speeches = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 400 : 6));
    for (int act = 0, acts = 1 + static_cast<int>(random() % 2); act < acts; ++act) {
        play += "<ACT><TITLE>ACT " + std::to_string(act + 1) + "</TITLE>\n";
        for (int scene = 0; scene < 2; ++scene) {
            play += "<SCENE><TITLE>SCENE " + std::to_string(scene + 1) + "</TITLE>\n";
            for (int speech = 0; speech < speeches; ++speech) {
                play += "<SPEECH><SPEAKER>" + randomLine(random) + "</SPEAKER>\n";
                for (int line = 0, lines = 1 + static_cast<int>(random() % 3); line < lines; ++line)
                    play += "<LINE>" + randomLine(random) + "</LINE>\n";
                play += "</SPEECH>\n";
            }
            play += "</SCENE>\n";
        }
        play += "</ACT>\n";
    }
    return play + "</PLAY>\n";
}

/// A scratch folder, removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        char name[] = "/tmp/playsearch-jobs-XXXXXX";
        path = mkdtemp(name);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::directory_iterator(path, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path path;
};

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// Parsing several files at once changes no byte and no status: random plays, with plays cut
// short or with a wrong end tag, an empty file, a folder, a missing path, a file nobody may read
// (when not root) and paths given twice among them, in a random order.
TEST(EndToEndJobs, FourJobsWriteWhatOneWrites) {
    std::mt19937 random(20261219);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchFolder scratch;
        std::vector<std::string> paths = {"missing.xml", "folder", "empty.xml"};
        fs::create_directory(scratch.path / "folder");
        writeBytes(scratch.path / "empty.xml", "");
        if (geteuid() != 0) {
            writeBytes(scratch.path / "locked.xml", randomPlay(random));
            chmod((scratch.path / "locked.xml").c_str(), 0);
            paths.push_back("locked.xml");
        }
        const int plays = 6 + static_cast<int>(random() % 10);
        for (int p = 0; p < plays; ++p) {
            const std::string name = "play" + std::to_string(p) + ".xml";
            std::string play = randomPlay(random);
            if (p % 4 == 1) play.resize(random() % play.size());
            if (p % 4 == 2) play.insert(play.find("</SCENE>"), "</ACT>");
            writeBytes(scratch.path / name, play);
            paths.push_back(name);
        }
        paths.push_back(paths[3 + random() % (paths.size() - 3)]);
        std::shuffle(paths.begin(), paths.end(), random);
        const std::string input = "wind\nsalt bell\nrope rope\n";

        std::vector<std::string> oneJob = {"-j", "1"};
        std::vector<std::string> fourJobs = {"--jobs=4"};
        oneJob.insert(oneJob.end(), paths.begin(), paths.end());
        fourJobs.insert(fourJobs.end(), paths.begin(), paths.end());
        const ToolResult expected = runTool(scratch.path.string(), oneJob, input);
        const ToolResult result = runTool(scratch.path.string(), fourJobs, input);
        ASSERT_NE(expected.standardError.find("Failed to parse file"), std::string::npos);
        EXPECT_EQ(result.standardError, expected.standardError);
        EXPECT_EQ(result.standardOutput, expected.standardOutput);
        EXPECT_EQ(result.status, expected.status);
        if (round == 0) {
            // As many workers as the cores there are, however many that is.
            fourJobs[0] = "--jobs=0";
            const ToolResult everyCore = runTool(scratch.path.string(), fourJobs, input);
            EXPECT_EQ(everyCore.standardError, expected.standardError);
            EXPECT_EQ(everyCore.standardOutput, expected.standardOutput);
            EXPECT_EQ(everyCore.status, expected.status);
        }
    }
}

TEST(EndToEndFixtures, ChunkBoundaryFilesKeepTheirSizes) {
    const fs::path fixtures(PLAYSEARCH_FIXTURES_DIR);
    EXPECT_EQ(fs::file_size(fixtures / "exact1024.xml"), 1024u);
    EXPECT_EQ(fs::file_size(fixtures / "exact1025.xml"), 1025u);
    EXPECT_EQ(fs::file_size(fixtures / "truncated1024.xml"), 1024u);
}

// Drives the program as a person at a terminal would: each line is sent only once its prompt
// has arrived, so a prompt left in a buffer fails the test instead of hanging it.
TEST(Interactive, EachPromptArrivesBeforeTheToolWaits) {
    const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
    const double patience = 30;  // generous: the run may be under a memory checker
    InteractiveTool tool(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml", "beta.xml"});
    bool found = false;
    EXPECT_EQ(tool.readUntil(prompt, patience, found), prompt);
    ASSERT_TRUE(found) << "no first prompt";

    tool.send("clock\n");
    const std::string hit = tool.readUntil(prompt, patience, found);
    ASSERT_TRUE(found) << "no prompt after the first search";
    EXPECT_EQ(hit,
              "FOUND OCCURANCE number 1:\n PLAY 1: Alpha\n ACT 1: ACT I\n"
              " SCENE 1: SCENE I. A hall.\n SPEECH 1: ANNA\n"
              " LINE 2: Wind me a clock and set it by the sun.\n\n" +
                  prompt);

    tool.send("no such words\n");
    EXPECT_EQ(tool.readUntil(prompt, patience, found), prompt);
    ASSERT_TRUE(found) << "no prompt after a search without hits";

    tool.send("\n");
    EXPECT_EQ(tool.wait(patience), 0);
}

// A write or read that fails is reported and makes the status 1; a failed write to standard
// output stops the run at once, so the input (a pipe that never ends) is not read to its end.
namespace {

ToolStreams ledTo(const char* input, const char* output, const char* error) {
    ToolStreams streams;
    streams.inputPath = input;
    streams.outputPath = output;
    streams.errorPath = error;
    streams.seconds = 30;
    return streams;
}

/// Output into a pipe nobody reads, input from one that never ends.
ToolStreams deadPipe(bool ignoreBrokenPipe) {
    ToolStreams streams = ledTo("", "", "");
    streams.outputIntoClosedPipe = true;
    streams.inputStaysOpen = true;
    streams.ignoreBrokenPipe = ignoreBrokenPipe;
    return streams;
}

}  // namespace

TEST(EndToEndStreams, FailedWritesAndReadsAreReported) {
    const std::string prompt = "\nEnter a search string, or RETURN to quit searching:\n";
    const std::string parsing = "Parsing file : alpha.xml\n";
    const std::string hit =
        "FOUND OCCURANCE number 1:\n PLAY 1: Alpha\n ACT 1: ACT I\n"
        " SCENE 1: SCENE I. A hall.\n SPEECH 1: ANNA\n"
        " LINE 2: Wind me a clock and set it by the sun.\n\n";
    struct Case {
        const char* name;
        ToolStreams streams;
        std::string standardOutput;  // not captured where the stream is led elsewhere
        std::string standardError;
        int status;
    } cases[] = {
        {"output full", ledTo("", "/dev/full", ""), "",
         parsing + "playsearch: write error: No space left on device\n", 1},
        {"error output full", ledTo("", "", "/dev/full"), prompt + hit + prompt, "", 1},
        {"closed pipe, SIGPIPE ignored", deadPipe(true), "",
         parsing + "playsearch: write error: Broken pipe\n", 1},
        {"closed pipe, SIGPIPE by default", deadPipe(false), "", parsing, 128 + SIGPIPE},
        {"input a folder", ledTo(".", "", ""), prompt,
         parsing + "playsearch: read error: Is a directory\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult result =
            runToolWith(PLAYSEARCH_FIXTURES_DIR, {"alpha.xml"}, "clock\n", c.streams);
        EXPECT_EQ(result.standardOutput, c.standardOutput);
        EXPECT_EQ(result.standardError, c.standardError);
        EXPECT_EQ(result.status, c.status);
    }
}

// With -r a folder stands for every play below it, each once, in byte order of the paths,
// gzip files among them; a link back up is not followed, a bad file or a folder that cannot
// be read is said in its place, and loading goes on. The output is that of the same paths given
// one by one, also with -j.
TEST(EndToEndRecursive, EveryPlayBelowOnceInOrder) {
    ScratchFolder scratch;
    const fs::path fixtures = PLAYSEARCH_FIXTURES_DIR;
    const fs::path plays = scratch.path / "plays";
    fs::create_directories(plays / "a" / "deep");
    fs::create_directories(plays / "locked");
    fs::copy_file(fixtures / "alpha.xml", plays / "a" / "one.xml");
    fs::copy_file(fixtures / "alpha.xml.gz", plays / "a" / "deep" / "two.xml.gz");
    writeBytes(plays / "b.xml", "<PLAY><LINE>cut short");
    fs::copy_file(fixtures / "beta.xml", plays / "c.xml");
    fs::copy_file(fixtures / "beta.xml", plays / "locked" / "hidden.xml");
    writeBytes(plays / "notes.txt", "not a play");
    fs::create_directory_symlink("..", plays / "a" / "up");
    fs::create_symlink("c.xml", plays / "link.xml");
    fs::permissions(plays / "locked", fs::perms::none);
    const bool lockedOut = geteuid() != 0;  // root reads any folder

    std::vector<std::string> files = {"plays/a/deep/two.xml.gz", "plays/a/one.xml", "plays/b.xml",
                                      "plays/c.xml", "plays/link.xml"};
    files.push_back(lockedOut ? "plays/locked" : "plays/locked/hidden.xml");
    std::string expectedErrors;
    for (const std::string& file : files) {
        expectedErrors += "Parsing file : " + file + "\n";
        if (file == "plays/b.xml")
            expectedErrors +=
                "Failed to parse file plays/b.xml\n\tline: 1\n\terror: no element found\n";
        if (file == "plays/locked") expectedErrors += "Failed to open file plays/locked\n";
    }
    const ToolResult oneByOne = runTool(scratch.path.string(), files, "wind\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-r", "plays"}, {"--recursive", "plays/", "-j", "3"}}) {
        SCOPED_TRACE(arguments[1]);
        const ToolResult result = runTool(scratch.path.string(), arguments, "wind\n");
        EXPECT_EQ(result.standardError, expectedErrors);
        EXPECT_EQ(result.standardOutput, oneByOne.standardOutput);
        EXPECT_EQ(result.status, 0);
    }
    EXPECT_NE(oneByOne.standardOutput.find(" PLAY 5: (not found)\n ACT 1: Only act"),
              std::string::npos)
        << oneByOne.standardOutput;
    // Without -r a folder is a file that cannot be read, as ever.
    const ToolResult plain = runTool(scratch.path.string(), {"plays"}, "");
    EXPECT_EQ(plain.standardError,
              "Parsing file : plays\nFailed to read file plays\n\terror: Is a directory\n");
    fs::permissions(plays / "locked", fs::perms::owner_all);
}
