// Binding cost against the number of text pieces and of repeated children, fitted to its
// complexity; then what a bound tree holds, element type by element type.
//
//   binding_bench [--plays=N] [--files=PATH...] [benchmark flags]
//
// The table binds N generated plays (10 unless given), or the files given (each --files= one
// path; a mapped vocabulary's documents go through its mapping, as in the tool), on one chunk
// source, as the tool binds its files, once keeping the text of elements that have children (the
// library's default) and once without it (the tool's setting), and prints for each element type the
// bytes of its element objects, its texts' rooms and its child arrays, per element and per MB of
// input, and the chunks the storages took against the input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlayGenerator.h"
#include "binding/ChildSlots.h"
#include "binding/ChunkSource.h"
#include "binding/DocumentStorage.h"
#include "binding/TextRoom.h"
#include "plays/DocumentBuilder.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SpeechElement.h"
#include "support/ChunkFeeder.h"
#include "xml/XmlStreamParser.h"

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

/// What the elements of one type hold, in bytes.
struct Footprint {
    std::size_t count = 0;
    std::size_t objects = 0;
    std::size_t texts = 0;   ///< the rooms of their texts
    std::size_t arrays = 0;  ///< their child arrays' blocks
};

/// Adds `element` and its subtree to `byType`. The rooms are the ones a closed element keeps:
/// a line text in the line region of pooled storage at its size, any other text and every array
/// as the storage hands them out, every array cut to its slots at its element's close where the
/// close cuts it. Without container text (`containerText` false) an element with children has no
/// text block, only the zero byte its text reads as.
void account(const BoundElement* element, bool pooled, bool containerText,
             std::map<std::string, Footprint>& byType) {
    if (element == nullptr) return;
    Footprint& footprint = byType[element->elementName()];
    ++footprint.count;
    footprint.objects += sizeof(BoundElement);
    const std::int32_t repeated = element->repeatedCount();
    const bool hasChildren = element->singleChild() != nullptr || repeated > 0;
    if (element->text() != nullptr && (containerText || !hasChildren)) {
        const bool inLineRegion = pooled && dynamic_cast<const LineElement*>(element) != nullptr;
        const std::uint32_t room = exactTextRoom(element->textSize(), inLineRegion);
        footprint.texts += room < 8 || inLineRegion ? room : (room + 7) / 8 * 8;
    }
    if (hasChildren)
        footprint.arrays +=
            childArrayBytes(1 + static_cast<std::size_t>(repeated), containerText,
                            childArrayCut(1 + static_cast<std::size_t>(repeated), containerText));
    account(element->singleChild(), pooled, containerText, byType);
    for (std::int32_t i = 0; i < repeated; ++i)
        account(element->repeatedAt(i), pooled, containerText, byType);
}

/// The whole of the file at `path`, or none when it cannot be read.
bool readWhole(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return true;
}

void printFootprints(int plays, const std::vector<std::string>& files, bool containerText) {
    ChunkSource chunks;
    std::vector<std::unique_ptr<DocumentBuilder>> documents;
    std::size_t input = 0;
    std::size_t numbering = 0;
    const int count = files.empty() ? plays : static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        std::string play;
        if (files.empty())
            play = playgen::makePlay(1, i + 1);
        else if (const std::string& path = files[static_cast<std::size_t>(i)];
                 !readWhole(path, play))
            std::fprintf(stderr, "binding_bench: cannot read %s\n", path.c_str());
        input += play.size();
        documents.push_back(std::make_unique<DocumentBuilder>(nullptr, &chunks));
        documents.back()->keepContainerText(containerText);
        XmlStreamParser parser(documents.back().get(), true);
        char* errorText = nullptr;
        feedInChunks(parser, play.data(), play.size(), 1024, errorText, nullptr);
        delete[] errorText;
        numbering += documents.back()->numbering().bytes();
    }
    std::map<std::string, Footprint> byType;
    std::size_t reserved = 0;
    bool pooled = false;
    for (const auto& document : documents) {
        if (document->play() == nullptr) continue;
        const DocumentStorage& storage = document->play()->documentContext().storage();
        pooled = storage.pooled();
        reserved += storage.reservedBytes();
        account(document->play(), pooled, containerText, byType);
    }
    const double megabytes = static_cast<double>(input) / (1024.0 * 1024.0);
    std::printf("\n%d %s, %zu bytes of input, %s container text, %zu-byte elements%s:\n", count,
                files.empty() ? "generated plays" : "files", input,
                containerText ? "keeping" : "without", sizeof(BoundElement),
                pooled ? "" : " (on the general heap)");
    std::printf("%-8s %9s %9s %9s %9s %10s %11s\n", "type", "count", "object", "text", "array",
                "per elem", "KB per MB");
    Footprint all;
    const auto row = [megabytes](const char* name, const Footprint& f) {
        const std::size_t total = f.objects + f.texts + f.arrays;
        const double each = static_cast<double>(total) / static_cast<double>(f.count);
        std::printf("%-8s %9zu %9.1f %9.1f %9.1f %10.1f %11.1f\n", name, f.count,
                    static_cast<double>(f.objects) / static_cast<double>(f.count),
                    static_cast<double>(f.texts) / static_cast<double>(f.count),
                    static_cast<double>(f.arrays) / static_cast<double>(f.count), each,
                    static_cast<double>(total) / 1024.0 / megabytes);
    };
    for (const auto& [name, footprint] : byType) {
        row(name.c_str(), footprint);
        all.count += footprint.count;
        all.objects += footprint.objects;
        all.texts += footprint.texts;
        all.arrays += footprint.arrays;
    }
    row("all", all);
    std::printf(
        "tree / input %.3f; numbers and citations / input %.3f; chunks and large blocks taken / "
        "input %.3f\n",
        static_cast<double>(all.objects + all.texts + all.arrays) / static_cast<double>(input),
        static_cast<double>(numbering) / static_cast<double>(input),
        static_cast<double>(reserved) / static_cast<double>(input));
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

int main(int argc, char** argv) {
    // Our flags are taken out before the library reads the rest.
    int plays = 10;
    std::vector<std::string> files;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--plays=", 8) == 0)
            plays = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--files=", 8) == 0)
            files.emplace_back(argv[i] + 8);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFootprints(plays, files, true);
    printFootprints(plays, files, false);
    return 0;
}
