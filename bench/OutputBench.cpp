// Microbenchmarks of the forms of output and the inputs beside the interactive search: the text
// reports, JSON Lines and counts for a common string; 50 strings from a list against the same 50
// read as typed lines; loading gzip plays against loading the same plays plain. Each pair runs
// in the same process, so their ratio is what to read.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PlayGenerator.h"
#include "plays/DocumentBuilder.h"
#include "support/ChunkFeeder.h"
#include "tool/DocumentTable.h"
#include "tool/SearchSession.h"
#include "tool/SearchStringList.h"
#include "tool/report/CountReportWriter.h"
#include "tool/report/JsonReportWriter.h"
#include "tool/report/TextReportWriter.h"
#include "xml/XmlStreamParser.h"

namespace {

constexpr int playCount = 10;

/// Ten generated plays, bound, and the same plays as plain and as gzip files on disk.
struct Fixture {
    std::vector<std::unique_ptr<DocumentBuilder>> owners;
    std::vector<const DocumentBuilder*> documents;
    std::vector<std::string> plainPaths;
    std::vector<std::string> compressedPaths;
    std::string folder;

    Fixture() {
        char name[] = "/tmp/output-bench-XXXXXX";
        folder = mkdtemp(name);
        for (int i = 0; i < playCount; ++i) {
            const std::string play = playgen::makePlay(1, i + 1);
            owners.push_back(std::make_unique<DocumentBuilder>(nullptr));
            XmlStreamParser parser(owners.back().get(), true);
            char* errorText = nullptr;
            feedInChunks(parser, play.data(), play.size(), 0, errorText, nullptr);
            delete[] errorText;
            documents.push_back(owners.back().get());

            plainPaths.push_back(folder + "/play" + std::to_string(i) + ".xml");
            std::FILE* plain = std::fopen(plainPaths.back().c_str(), "w");
            std::fwrite(play.data(), 1, play.size(), plain);
            std::fclose(plain);
            compressedPaths.push_back(plainPaths.back() + ".gz");
            gzFile compressed = gzopen(compressedPaths.back().c_str(), "wb6");
            gzwrite(compressed, play.data(), static_cast<unsigned>(play.size()));
            gzclose(compressed);
        }
    }
    ~Fixture() {
        for (const std::string& path : plainPaths) std::remove(path.c_str());
        for (const std::string& path : compressedPaths) std::remove(path.c_str());
        std::remove(folder.c_str());
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

enum Form { text, json, count, textInContext, jsonInContext };
const char* const formNames[] = {"text reports", "JSON Lines", "counts", "text, -C 2 and colour",
                                 "JSON, -C 2"};

/// One search for the common string `the`, written in each form to /dev/null.
void reports(benchmark::State& state) {
    Fixture& plays = fixture();
    const auto form = static_cast<Form>(state.range(0));
    std::FILE* sink = std::fopen("/dev/null", "w");
    OutputOptions inContext;
    inContext.context = 2;
    OutputOptions coloured = inContext;
    coloured.colour = OutputOptions::Colour::always;
    TextReportWriter textWriter(sink);
    TextReportWriter contextWriter(sink, coloured);
    JsonReportWriter jsonWriter(sink);
    JsonReportWriter jsonContextWriter(sink, inContext);
    CountReportWriter countWriter(sink, false);
    ReportWriter* writers[] = {&textWriter, &jsonWriter, &countWriter, &contextWriter,
                               &jsonContextWriter};
    SearchSession session(plays.documents.data(), playCount, nullptr, sink);
    session.setReportWriter(writers[form]);
    const char* paths[playCount];
    for (int i = 0; i < playCount; ++i)
        paths[i] = plays.plainPaths[static_cast<std::size_t>(i)].c_str();
    session.setPaths(paths);
    int hits = 0;
    for (auto _ : state) hits = session.search("the", 3);
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * hits);
    state.SetLabel(formNames[form]);
}

const char* const fiftyStrings[] = {
    "the",      "and",     "of",      "to",      "my",     "a",     "is",    "that",  "in",
    "you",      "not",     "with",    "it",      "for",    "his",   "be",    "your",  "this",
    "but",      "he",      "have",    "as",      "thou",   "so",    "will",  "me",    "what",
    "her",      "by",      "all",     "shall",   "our",    "do",    "no",    "if",    "are",
    "wind",     "heart",   "crown",   "sword",   "winter", "river", "stone", "grief", "honour",
    "quincunx", "zyzzyva", "lantern", "harbour", "promise"};

/// The 50 strings searched from a list given before the run (`listed`), or read one a line
/// from the input after each prompt, as a script feeds them today.
template <bool listed>
void fiftySearches(benchmark::State& state) {
    Fixture& plays = fixture();
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::FILE* input = std::tmpfile();
    for (const char* string : fiftyStrings) std::fprintf(input, "%s\n", string);
    for (auto _ : state) {
        std::rewind(input);
        SearchSession session(plays.documents.data(), playCount, input, sink);
        SearchStringList list;
        if (listed) {
            for (const char* string : fiftyStrings) list.addString(string);
            list.collect(nullptr);
            session.setLineSource(&list);
            session.setPromptStream(nullptr);
        }
        benchmark::DoNotOptimize(session.run());
    }
    std::fclose(input);
    std::fclose(sink);
    state.SetLabel(listed ? "from a list" : "typed lines");
}

/// The ten plays loaded from their files, plain or gzip.
template <bool compressed>
void loading(benchmark::State& state) {
    Fixture& plays = fixture();
    const std::vector<std::string>& files = compressed ? plays.compressedPaths : plays.plainPaths;
    const char* paths[playCount];
    for (int i = 0; i < playCount; ++i) paths[i] = files[static_cast<std::size_t>(i)].c_str();
    std::FILE* messages = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        DocumentTable table;
        benchmark::DoNotOptimize(table.load(playCount, paths, messages));
    }
    std::fclose(messages);
    state.SetLabel(compressed ? "gzip" : "plain");
}

}  // namespace

BENCHMARK(reports)->DenseRange(0, 4);
BENCHMARK_TEMPLATE(fiftySearches, false);
BENCHMARK_TEMPLATE(fiftySearches, true);
BENCHMARK_TEMPLATE(loading, false);
BENCHMARK_TEMPLATE(loading, true);

BENCHMARK_MAIN();
