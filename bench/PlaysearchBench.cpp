// Microbenchmarks: binding events through a DocumentBuilder, and the search, each beside floors
// measured in the same run (replaying into a handler that does nothing; for the search a flat
// strstr scan line by line, and one memmem or AVX2 pass over all line texts back to back).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ContiguousScan.h"
#include "PlayGenerator.h"
#include "plays/ActElement.h"
#include "plays/DocumentBuilder.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"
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

/// Ten bound plays, and their line texts each copied into a heap block of its own, and all of
/// them back to back in one buffer, each ending in its zero byte.
struct SearchFixture {
    std::vector<std::unique_ptr<DocumentBuilder>> owners;
    std::vector<const DocumentBuilder*> documents;
    std::vector<std::unique_ptr<char[]>> texts;
    std::vector<char> region;

    SearchFixture() {
        for (int i = 0; i < 10; ++i) {
            owners.push_back(std::make_unique<DocumentBuilder>(nullptr));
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
    }
};

SearchFixture& searchFixture() {
    static SearchFixture fixture;
    return fixture;
}

const char* const queries[] = {"the", "quincunx", "zyzzyva"};

void flatScan(benchmark::State& state) {
    SearchFixture& fixture = searchFixture();
    const char* query = queries[state.range(0)];
    for (auto _ : state) {
        int hits = 0;
        for (const auto& text : fixture.texts) hits += std::strstr(text.get(), query) != nullptr;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.texts.size()));
    state.SetLabel(query);
}

template <bool vector>
void contiguousScan(benchmark::State& state) {
    SearchFixture& fixture = searchFixture();
    const char* query = queries[state.range(0)];
    if (vector && !floorscan::vectorAvailable()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    const std::size_t length = std::strlen(query);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            floorscan::countLines(fixture.region.data(), fixture.region.size(), query, length,
                                  vector ? floorscan::vectorFind : floorscan::memmemFind));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.texts.size()));
    state.SetLabel(query);
}

/// The session's search through its line maps, or (`mapped` false) line by line through the
/// tree, reports written to /dev/null.
template <bool mapped>
void search(benchmark::State& state) {
    SearchFixture& fixture = searchFixture();
    const char* query = queries[state.range(0)];
    std::FILE* sink = std::fopen("/dev/null", "w");
    SearchSession session(fixture.documents.data(), static_cast<int>(fixture.documents.size()),
                          nullptr, sink);
    const std::size_t length = std::strlen(query);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mapped ? session.search(query, length)
                                        : session.searchLineByLine(query, length));
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.texts.size()));
    state.SetLabel(query);
}

}  // namespace

BENCHMARK(replayIntoNothing);
BENCHMARK(bindThroughBuilder);
// Only the rare and absent strings compare like with like: the walk also prints every hit.
BENCHMARK(flatScan)->DenseRange(1, 2);
BENCHMARK_TEMPLATE(contiguousScan, false)->DenseRange(1, 2);
BENCHMARK_TEMPLATE(contiguousScan, true)->DenseRange(1, 2);
BENCHMARK_TEMPLATE(search, true)->DenseRange(0, 2);
BENCHMARK_TEMPLATE(search, false)->DenseRange(0, 2);

BENCHMARK_MAIN();
