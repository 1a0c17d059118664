// Binding cost against the number of text pieces and of repeated children; fits the complexity.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "plays/LineElement.h"
#include "plays/SpeechElement.h"

namespace {

void bindTextPieces(benchmark::State& state) {
    const std::int64_t pieces = state.range(0);
    for (auto _ : state) {
        LineElement line(nullptr, nullptr);
        for (std::int64_t i = 0; i < pieces; ++i) line.appendText("&amp;\n", 6);
        line.closeElement();
        benchmark::DoNotOptimize(line.text());
    }
    state.SetComplexityN(pieces);
    state.SetItemsProcessed(state.iterations() * pieces);
}

void bindRepeatedLines(benchmark::State& state) {
    const std::int64_t lines = state.range(0);
    for (auto _ : state) {
        SpeechElement speech(nullptr, nullptr);
        for (std::int64_t i = 0; i < lines; ++i) {
            BoundElement* line = speech.openChild("LINE");
            line->appendText("A line of verse", 15);
            line->closeElement();
        }
        speech.closeElement();
        benchmark::DoNotOptimize(speech.repeatedCount());
    }
    state.SetComplexityN(lines);
    state.SetItemsProcessed(state.iterations() * lines);
}

}  // namespace

// Each is fitted twice: freely, and against O(N), whose RMS shows how well a straight line holds.
// A quadratic cost would take 10^4 times longer at 10^6 than at 10^4; caches and fresh pages
// alone bend the line upward a little.
BENCHMARK(bindTextPieces)->RangeMultiplier(4)->Range(10000, 1000000)->Complexity();
BENCHMARK(bindTextPieces)
    ->Name("bindTextPiecesLinearFit")
    ->RangeMultiplier(4)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN);
BENCHMARK(bindRepeatedLines)->RangeMultiplier(4)->Range(10000, 1000000)->Complexity();
BENCHMARK(bindRepeatedLines)
    ->Name("bindRepeatedLinesLinearFit")
    ->RangeMultiplier(4)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
