// Microbenchmarks: binding events through a DocumentBuilder, and the search, each beside floors
// measured in the same run (replaying into a handler that does nothing; for the search a flat
// strstr scan line by line, and one memmem or AVX2 pass over all line texts back to back), with
// each search's ratio to the rare-byte pass printed at the end.
//
//   playsearch_bench [--plays=N] [benchmark flags]
//
// N generated plays (10 unless given) are bound on one chunk source, as the tool binds its files.
// With --benchmark_repetitions the ratios are of medians; --benchmark_enable_random_interleaving
// runs the repetitions in turn, so that a machine whose speed drifts slows each alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContiguousScan.h"
#include "PlayGenerator.h"
#include "binding/ChunkSource.h"
#include "binding/DocumentStorage.h"
#include "plays/ActElement.h"
#include "plays/DocumentBuilder.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"
#include "search/LineMap.h"
#include "search/SubstringFinder.h"
#include "support/ChunkFeeder.h"
#include "support/IgnoringHandler.h"
#include "tool/SearchSession.h"
#include "xml/XmlEventHandler.h"
#include "xml/XmlStreamParser.h"

namespace {

/// The three events that carry structure and text, recorded once so that replaying them costs
/// no parsing.
struct Event {
    enum Kind { start, end, text } kind;
    std::string bytes;
};

class Recorder final : public IgnoringHandler {
public:
    std::vector<Event> events;
    void startElement(const char* name, const char**) override {
        events.push_back({Event::start, name});
    }
    void endElement(const char*) override { events.push_back({Event::end, {}}); }
    void characterData(const char* data, int length) override {
        events.push_back({Event::text, std::string(data, static_cast<std::size_t>(length))});
    }
};

/// Touches what it is given and nothing more: the floor for replaying.
class NullHandler final : public IgnoringHandler {
public:
    void startElement(const char* name, const char**) override { benchmark::DoNotOptimize(name); }
    void characterData(const char* data, int) override { benchmark::DoNotOptimize(data); }
};

std::vector<Event> record(int number) {
    const std::string play = playgen::makePlay(1, number);
    Recorder recorder;
    XmlStreamParser parser(&recorder, true);
    char* errorText = nullptr;
    feedInChunks(parser, play.data(), play.size(), 0, errorText, nullptr);
    delete[] errorText;
    return recorder.events;
}

const std::vector<Event>& recordedPlay() {
    static const std::vector<Event> events = record(1);
    return events;
}

template <typename Handler>
void replay(Handler& handler, const std::vector<Event>& events) {
    const char* noAttributes[] = {nullptr};
    for (const Event& e : events) {
        if (e.kind == Event::start)
            handler.startElement(e.bytes.c_str(), noAttributes);
        else if (e.kind == Event::end)
            handler.endElement(nullptr);
        else
            handler.characterData(e.bytes.data(), static_cast<int>(e.bytes.size()));
    }
}

void replayIntoNothing(benchmark::State& state) {
    const std::vector<Event>& events = recordedPlay();
    for (auto _ : state) {
        NullHandler handler;
        replay(handler, events);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}

void bindThroughBuilder(benchmark::State& state) {
    const std::vector<Event>& events = recordedPlay();
    for (auto _ : state) {
        DocumentBuilder builder(nullptr);
        replay(builder, events);
        benchmark::DoNotOptimize(builder.play());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}

/// Bound plays on one chunk source, and their line texts each copied into a heap block of its
/// own, and all of them back to back in one buffer, each ending in its zero byte.
struct SearchFixture {
    ChunkSource chunks;
    std::vector<std::unique_ptr<DocumentBuilder>> owners;
    std::vector<const DocumentBuilder*> documents;
    std::vector<std::unique_ptr<char[]>> texts;
    std::vector<char> region;
    std::vector<std::size_t> counts;  ///< of each byte value in the region

    explicit SearchFixture(int plays) {
        for (int i = 0; i < plays; ++i) {
            owners.push_back(std::make_unique<DocumentBuilder>(nullptr, &chunks));
            replay(*owners.back(), record(i + 1));
            documents.push_back(owners.back().get());
        }
        for (const DocumentBuilder* document : documents) {
            const PlayElement* play = document->play();
            for (int a = 0; a < play->repeatedCount(); ++a)
                for (int s = 0; s < play->repeatedAt(a)->repeatedCount(); ++s)
                    for (int p = 0; p < play->repeatedAt(a)->repeatedAt(s)->repeatedCount(); ++p) {
                        const SpeechElement* speech =
                            play->repeatedAt(a)->repeatedAt(s)->repeatedAt(p);
                        for (int l = 0; l < speech->repeatedCount(); ++l) {
                            const char* text = speech->repeatedAt(l)->text();
                            texts.emplace_back(new char[std::strlen(text) + 1]);
                            std::strcpy(texts.back().get(), text);
                            region.insert(region.end(), text, text + std::strlen(text) + 1);
                        }
                    }
        }
        counts = floorscan::byteCounts(region.data(), region.size());
    }
};

int fixturePlays = 10;

SearchFixture& searchFixture() {
    static SearchFixture fixture(fixturePlays);
    return fixture;
}

/// The strings searched: a common one, a rare one with a few hundred reports in 400 plays, and
/// absent ones, the last two with common bytes at both ends and rare ones between.
struct Query {
    const char* name;
    const char* text;
};
const Query queries[] = {{"common", "the"},
                         {"rare", "quincunx"},
                         {"absent", "zyzzyva"},
                         {"absent common-ended", "e zqz "},
                         {"absent common-ended 2", "a jxq e"}};
const std::size_t commonQuery = 0;

void flatScan(benchmark::State& state, const Query& query) {
    SearchFixture& fixture = searchFixture();
    for (auto _ : state) {
        int hits = 0;
        for (const auto& text : fixture.texts)
            hits += std::strstr(text.get(), query.text) != nullptr;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.texts.size()));
}

enum class Pass { memmem, firstAndLast, rarePair, finder };

/// One pass over every line text back to back: memmem, or the AVX2 filter on the string's first
/// and last bytes or on its two bytes rarest in these texts, or the tool's own finder (its speed
/// apart from where the tool's line texts lie).
void contiguousScan(benchmark::State& state, const Query& query, Pass pass) {
    SearchFixture& fixture = searchFixture();
    if (pass != Pass::memmem && !floorscan::vectorAvailable()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    const std::size_t length = std::strlen(query.text);
    std::size_t first = 0, second = 0;
    floorscan::rarestPair(fixture.counts, query.text, length, first, second);
    const auto rare = [first, second](const char* b, const char* e, const char* n, std::size_t m) {
        return m == 1 ? floorscan::vectorFind(b, e, n, m)
                      : floorscan::pairFind(b, e, n, m, first, second);
    };
    const SubstringFinder finder(query.text, length);
    const auto tool = [&finder](const char* b, const char* e, const char*, std::size_t) {
        return finder.find(b, e);
    };
    const char* data = fixture.region.data();
    const std::size_t size = fixture.region.size();
    for (auto _ : state) {
        int lines = 0;
        if (pass == Pass::memmem)
            lines = floorscan::countLines(data, size, query.text, length, floorscan::memmemFind);
        else if (pass == Pass::firstAndLast)
            lines = floorscan::countLines(data, size, query.text, length, floorscan::vectorFind);
        else if (pass == Pass::rarePair)
            lines = floorscan::countLines(data, size, query.text, length, rare);
        else
            lines = floorscan::countLines(data, size, query.text, length, tool);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.texts.size()));
}

/// The session's search through its line maps, or (`mapped` false) line by line through the
/// tree, reports written to /dev/null. The first search, which builds the maps, happens before
/// the timing.
void search(benchmark::State& state, const Query& query, bool mapped) {
    SearchFixture& fixture = searchFixture();
    std::FILE* sink = std::fopen("/dev/null", "w");
    SearchSession session(fixture.documents.data(), static_cast<int>(fixture.documents.size()),
                          nullptr, sink);
    const std::size_t length = std::strlen(query.text);
    if (mapped) benchmark::DoNotOptimize(session.search(query.text, length));
    for (auto _ : state) {
        benchmark::DoNotOptimize(mapped ? session.search(query.text, length)
                                        : session.searchLineByLine(query.text, length));
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.texts.size()));
}

/// Mapping every play's line texts, as the loader does after each document: the time, and what
/// the maps and the storages hold against the line texts' bytes.
void mapPlays(benchmark::State& state) {
    SearchFixture& fixture = searchFixture();
    std::vector<LineMap> maps(fixture.documents.size());
    for (auto _ : state) {
        for (std::size_t d = 0; d < maps.size(); ++d)
            benchmark::DoNotOptimize(maps[d].build(fixture.documents[d]->play()));
    }
    std::size_t ranges = 0;
    std::size_t tables = 0;
    std::size_t reserved = 0;
    for (std::size_t d = 0; d < maps.size(); ++d) {
        ranges += maps[d].rangeCount();
        tables += maps[d].tableBytes();
        reserved += fixture.documents[d]->play()->documentContext().storage().reservedBytes();
    }
    const auto lineBytes = static_cast<double>(fixture.region.size());
    state.counters["ranges/play"] = static_cast<double>(ranges) / static_cast<double>(maps.size());
    state.counters["maps/text"] = static_cast<double>(tables) / lineBytes;
    state.counters["storage/text"] = static_cast<double>(reserved) / lineBytes;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.texts.size()));
}

/// The console's report, and each benchmark's real time kept (the median over repetitions) so
/// that the searches can be set against the rare-byte pass at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.str()].push_back(run.GetAdjustedRealTime());
        }
    }

    /// The median time of `name`, or a negative value when it did not run.
    double median(const std::string& name) {
        auto found = times.find(name);
        if (found == times.end() || found->second.empty()) return -1;
        std::vector<double>& all = found->second;
        std::sort(all.begin(), all.end());
        return all[all.size() / 2];
    }

    void printRatios() {
        std::printf("\nagainst the rare-byte pass over the same line texts back to back (ms):\n");
        std::printf("%-10s %9s %9s %9s %9s %10s %10s %10s\n", "string", "rare pass", "finder",
                    "first-last", "search", "finder /", "first-last /", "search /");
        for (const Query& query : queries) {
            const std::string name = query.name;
            const double rare = median("rare-byte pass/" + name);
            const double finder = median("finder pass/" + name);
            const double ends = median("first-and-last pass/" + name);
            const double ours = median("search/" + name);
            if (rare <= 0 || finder < 0 || ends < 0 || ours < 0) continue;
            std::printf("%-10s %9.3f %9.3f %9.3f %9.3f %10.2f %10.2f %10.2f\n",
                        ("'" + std::string(query.text) + "'").c_str(), rare, finder, ends, ours,
                        finder / rare, ends / rare, ours / rare);
        }
        std::printf("(the common string's search also writes its reports, which no pass does)\n");
    }

private:
    std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    // Our one flag is taken out before the library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--plays=", 8) == 0)
            fixturePlays = std::max(1, std::atoi(argv[i] + 8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const auto unit = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("replayIntoNothing", replayIntoNothing);
    benchmark::RegisterBenchmark("bindThroughBuilder", bindThroughBuilder);
    benchmark::RegisterBenchmark("map every play", mapPlays)->Unit(unit);
    for (std::size_t i = 0; i < sizeof queries / sizeof queries[0]; ++i) {
        const Query& query = queries[i];
        const std::string name = query.name;
        // Only the rare and absent strings compare like with like: the walk also prints every
        // hit.
        if (i != commonQuery) {
            benchmark::RegisterBenchmark(("flat strstr/" + name).c_str(), flatScan, query)
                ->Unit(unit);
            benchmark::RegisterBenchmark(("memmem pass/" + name).c_str(), contiguousScan, query,
                                         Pass::memmem)
                ->Unit(unit);
        }
        benchmark::RegisterBenchmark(("first-and-last pass/" + name).c_str(), contiguousScan, query,
                                     Pass::firstAndLast)
            ->Unit(unit);
        benchmark::RegisterBenchmark(("rare-byte pass/" + name).c_str(), contiguousScan, query,
                                     Pass::rarePair)
            ->Unit(unit);
        benchmark::RegisterBenchmark(("finder pass/" + name).c_str(), contiguousScan, query,
                                     Pass::finder)
            ->Unit(unit);
        benchmark::RegisterBenchmark(("search/" + name).c_str(), search, query, true)->Unit(unit);
        benchmark::RegisterBenchmark(("line by line/" + name).c_str(), search, query, false)
            ->Unit(unit);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
