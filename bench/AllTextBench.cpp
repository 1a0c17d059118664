// all_text_bench: loading with all text against loading without it, and each search and report
// form of a citable place (--all-text, --oneline, --count-by, --csv) against the default search
// and report of the same string, in the same run, over the plays named on the command line.
//
//   all_text_bench [--runs N] PLAY.xml ...
//
// Every figure is a ratio against the default measured in the same run, runs interleaved,
// medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tool/DocumentTable.h"
#include "tool/SearchSession.h"
#include "tool/report/CsvReportWriter.h"
#include "tool/report/GroupCountReportWriter.h"
#include "tool/report/OneLineReportWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::FILE* sink() {
    static std::FILE* devNull = std::fopen("/dev/null", "w");
    return devNull;
}

/// Seconds to load `paths` into a table, with all text or not; the table is released after.
double load(int count, char** paths, bool allText) {
    DocumentTable table;
    table.setProgress(false);
    table.bindAllText(allText);
    const Clock::time_point start = Clock::now();
    if (!table.load(count, paths, sink())) std::exit(1);
    return seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 11;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: all_text_bench [--runs N] PLAY.xml ...\n");
        return 2;
    }
    const int count = argc - first;
    char** paths = argv + first;

    std::vector<double> plainLoads;
    std::vector<double> allLoads;
    for (int r = 0; r < std::max(3, runs / 2); ++r) {
        plainLoads.push_back(load(count, paths, false));
        allLoads.push_back(load(count, paths, true));
    }
    std::printf("%d plays: loading %.3f s, with all text %.3f s: %.3f\n\n", count,
                median(plainLoads), median(allLoads), median(allLoads) / median(plainLoads));

    DocumentTable plainTable;
    plainTable.setProgress(false);
    DocumentTable allTable;
    allTable.setProgress(false);
    allTable.bindAllText(true);
    if (!plainTable.load(count, paths, sink()) || !allTable.load(count, paths, sink())) return 1;
    const char* const* slotPaths = paths;

    SearchSession plain(plainTable.slotArray(), count, nullptr, sink());
    plain.setPaths(slotPaths);
    plain.setLineMaps(plainTable.lineMaps());

    MatchOptions allOptions;
    allOptions.allText = true;
    SearchSession all(allTable.slotArray(), count, nullptr, sink(), allOptions);
    all.setPaths(slotPaths);

    const OutputOptions outputOptions;
    OneLineReportWriter oneLine(sink(), outputOptions);
    GroupCountReportWriter byPlay(sink(), OutputOptions::CountBy::play, false);
    GroupCountReportWriter bySpeaker(sink(), OutputOptions::CountBy::speaker, false);
    CsvReportWriter csv(sink());
    struct Form {
        const char* name;
        SearchSession* session;
        ReportWriter* writer;  ///< none: the session's text reports
    };
    SearchSession writers(plainTable.slotArray(), count, nullptr, sink());
    writers.setPaths(slotPaths);
    writers.setLineMaps(plainTable.lineMaps());
    const Form forms[] = {
        {"--all-text", &all, nullptr},
        {"--oneline", &writers, &oneLine},
        {"--count-by=play", &writers, &byPlay},
        {"--count-by=speaker", &writers, &bySpeaker},
        {"--csv", &writers, &csv},
    };
    const char* const strings[] = {"zyzzyva", "quincunx", "the", "Enter"};
    std::printf("%-20s %-10s %10s %10s %8s\n", "option", "string", "default", "option", "ratio");
    for (const Form& form : forms) {
        for (const char* string : strings) {
            const std::size_t length = std::strlen(string);
            form.session->setReportWriter(form.writer);
            form.session->search(string, length);  // the first search of a session
            plain.search(string, length);
            std::vector<double> ours;
            std::vector<double> floor;
            for (int r = 0; r < runs; ++r) {
                Clock::time_point start = Clock::now();
                plain.search(string, length);
                floor.push_back(seconds(start));
                start = Clock::now();
                form.session->search(string, length);
                ours.push_back(seconds(start));
            }
            std::printf("%-20s %-10s %8.2fms %8.2fms %8.2f\n", form.name, string,
                        median(floor) * 1e3, median(ours) * 1e3, median(ours) / median(floor));
        }
    }
    return 0;
}
