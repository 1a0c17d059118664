// matching_bench: each matching option's search against the default search of the same string,
// in the same run, over the plays named on the command line; and the cost of the first folded
// search, the memory of the copies, and time per MB for patterns without a literal.
//
//   matching_bench [--runs N] PLAY.xml ...
//
// Every figure is a ratio against a floor timed in the same run, runs interleaved, medians.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plays/DocumentBuilder.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "search/PlayWalk.h"
#include "search/TextFolder.h"
#include "tool/DocumentTable.h"
#include "tool/SearchSession.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes its own copy because it sorts, which leaves the caller's samples in order. The list must
// not be empty. An even count gives the upper of the two middle values: of 4 samples, the one at
// index 2.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The highest resident size the process has reached so far, which Linux gives in kilobytes. It
// never falls when memory is released, so a difference of two readings shows only growth beyond
// the earlier peak.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// Bytes of line text in the first `count` plays.
struct TextBytes {
    std::size_t total = 0;
    PlayWalk::Step act(int, const ActElement*) { return PlayWalk::Step::into; }
    PlayWalk::Step scene(int, const SceneElement*) { return PlayWalk::Step::into; }
    PlayWalk::Step speech(int, const SpeechElement*) { return PlayWalk::Step::into; }
    // Adds the bytes before the terminating zero. Missing lines and lines without text add
    // nothing, and the walk moves on since nothing below a line is counted.
    PlayWalk::Step line(int, const LineElement* line) {
        if (line != nullptr && line->text() != nullptr) total += std::strlen(line->text());
        return PlayWalk::Step::past;
    }
};

// Empty slots are skipped. The text is walked again on each call, so callers keep this outside
// their timed sections.
std::size_t lineTextBytes(const DocumentBuilder* const* documents, int count) {
    TextBytes bytes;
    for (int d = 0; d < count; ++d)
        if (documents[d] != nullptr) PlayWalk::run(documents[d]->play(), bytes);
    return bytes.total;
}

std::FILE* sink() {
    static std::FILE* devNull = std::fopen("/dev/null", "w");
    return devNull;
}

// Turns a row's flags, separated by spaces, into options. Unknown words are ignored, and an empty
// string leaves the default options, which the floor row of the second table relies on.
MatchOptions parse(const std::string& flags) {
    MatchOptions options;
    std::string flag;
    // Runs one step past the end so that the last flag is closed just as a space would close it.
    // With "-i -a", index 2 ends "-i" and index 5, the size, ends "-a".
    for (std::size_t at = 0; at <= flags.size(); ++at) {
        if (at < flags.size() && flags[at] != ' ') {
            flag += flags[at];
            continue;
        }
        // Each option is or-ed with its earlier value, so a later flag does not clear one already
        // set.
        options.ignoreCase = options.ignoreCase || flag == "-i";
        options.ignoreAccents = options.ignoreAccents || flag == "-a";
        options.word = options.word || flag == "-w";
        options.regex = options.regex || flag == "-E";
        options.acrossLines = options.acrossLines || flag == "--across-lines";
        // The flag carries no names of its own in a row; it always stands for these two speakers.
        if (flag == "-s") options.speakers = {"DORA", "NELL"};
        flag.clear();
    }
    return options;
}

struct Row {
    std::string flags;
    std::string query;         ///< searched with the options
    std::string defaultQuery;  ///< the default search it is held against
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: matching_bench [--runs N] PLAY.xml ...\n");
        return 2;
    }
    std::size_t inputBytes = 0;
    for (int i = first; i < argc; ++i) {
        // Seeking to the end gives the size without reading the file. A file that cannot be opened
        // adds nothing to the sum.
        if (std::FILE* file = std::fopen(argv[i], "rb")) {
            std::fseek(file, 0, SEEK_END);
            inputBytes += static_cast<std::size_t>(std::ftell(file));
            std::fclose(file);
        }
    }
    const Clock::time_point loadStart = Clock::now();
    DocumentTable table;
    std::FILE* quiet = std::fopen("/dev/null", "w");
    if (!table.load(argc - first, argv + first, quiet)) return 1;
    const double loadTime = seconds(loadStart);
    const int plays = table.slotCount();
    // The sessions below work on the table's own slots, so the table has to outlive them.
    const DocumentBuilder* const* documents = table.slotArray();
    const std::size_t textBytes = lineTextBytes(documents, plays);
    std::printf("%d plays, %.1f MB input, %.1f MB line text, loaded in %.3f s, %d runs\n\n", plays,
                static_cast<double>(inputBytes) / 1e6, static_cast<double>(textBytes) / 1e6,
                loadTime, runs);

    SearchSession plain(documents, plays, nullptr, sink());
    // An untimed search first, so that one-time work of this session does not enter the floor
    // timings.
    plain.search("zyzzyva", 7);  // the maps
    const Row rows[] = {
        {"-i", "quincunx", "quincunx"},
        {"-i", "zyzzyva", "zyzzyva"},
        {"-a", "quincunx", "quincunx"},
        {"-a", "zyzzyva", "zyzzyva"},
        {"-i -a", "quincunx", "quincunx"},
        {"-i -a", "zyzzyva", "zyzzyva"},
        {"-i", "the", "the"},
        {"-w", "the", "the"},
        {"-w", "quincunx", "quincunx"},
        {"-w", "zyzzyva", "zyzzyva"},
        {"-s", "the", "the"},
        {"-s", "quincunx", "quincunx"},
        {"-s", "zyzzyva", "zyzzyva"},
        {"--across-lines", "quincunx", "quincunx"},
        {"--across-lines", "zyzzyva", "zyzzyva"},
        {"--across-lines", "the", "the"},
        {"-E", "blood(y|ied)?", "blood"},
        {"-E", "quincunx|zyzzyva", "quincunx"},
        {"-i -E", "blood(y|ied)?", "blood"},
    };
    std::printf("%-16s %-18s %10s %10s %8s %12s %10s %10s\n", "options", "string", "default",
                "option", "ratio", "first (ms)", "first/load", "copy/input");
    for (const Row& row : rows) {
        // Read before the session exists, so that the growth printed at the end of the row
        // includes its copies. A row that fits under the peak of an earlier row shows little or no
        // growth.
        const long peakBefore = peakKilobytes();
        // A new session for each row, so that its first search pays the set-up cost again and can
        // be timed apart from the repeated ones.
        SearchSession session(documents, plays, nullptr, sink(), parse(row.flags));
        const Clock::time_point firstStart = Clock::now();
        session.search(row.query.data(), row.query.size());
        const double firstTime = seconds(firstStart);
        std::vector<double> ours;
        std::vector<double> floor;
        // Both searches run in every round, so a slow spell of the machine falls on the floor and
        // the option alike and largely cancels in the ratio.
        for (int r = 0; r < runs; ++r) {
            Clock::time_point start = Clock::now();
            plain.search(row.defaultQuery.data(), row.defaultQuery.size());
            floor.push_back(seconds(start));
            start = Clock::now();
            session.search(row.query.data(), row.query.size());
            ours.push_back(seconds(start));
        }
        const bool copies = session.matchOptions().needsCopy();
        // The last column is copied bytes over input bytes, cut to five characters: 0.873456
        // prints as 0.873. The temporary string behind the pointer lives until the whole printf
        // call has ended.
        std::printf("%-16s %-18s %8.2fms %8.2fms %8.2f %12.1f %10.3f %10s", row.flags.c_str(),
                    row.query.c_str(), median(floor) * 1e3, median(ours) * 1e3,
                    median(ours) / median(floor), firstTime * 1e3, firstTime / loadTime,
                    copies ? std::to_string(static_cast<double>(session.copyBytes()) /
                                            static_cast<double>(inputBytes))
                                 .substr(0, 5)
                                 .c_str()
                           : "-");
        if (copies) {
            std::printf("  (peak +%.3f of input)",
                        static_cast<double>(peakKilobytes() - peakBefore) * 1024.0 /
                            static_cast<double>(inputBytes));
        }
        std::printf("\n");
    }

    // Linear time: patterns without a literal, and one that makes backtracking engines blow up.
    const char* const patterns[] = {"[A-Z][a-z]+ly", "(([a-z])+.)+[A-Z]([a-z])+$",
                                    "^(\\w+\\s?)+$x"};
    std::printf(
        "\ntime per MB of line text, -E without a literal (ms/MB), by plays searched; the\n"
        "last row is the default search of an absent string over the same plays, the\n"
        "floor that shows what the memory and caches do at each size:\n");
    std::printf("%-30s", "pattern");
    std::vector<int> counts;
    // Only sizes the loaded corpus can fill are kept: 60 plays give columns for 10, 25 and 50.
    for (int count : {10, 25, 50, 100, 200, 400})
        if (count <= plays) counts.push_back(count);
    for (int count : counts) std::printf(" %9d", count);
    std::printf(" %9s\n", "max/min");
    const char* const absent = "zyzzyva";
    for (const char* pattern : {patterns[0], patterns[1], patterns[2], absent}) {
        // Compares pointers, not text. This works because the list holds the very pointer stored
        // in absent.
        const bool floorRow = pattern == absent;
        std::printf("%-30s", floorRow ? "(default) zyzzyva" : pattern);
        double low = 1e9;
        double high = 0;
        for (int count : counts) {
            SearchSession session(documents, count, nullptr, sink(), parse(floorRow ? "" : "-E"));
            session.search(pattern, std::strlen(pattern));  // maps, or the first search
            // Small corpora take as many searches as make a tenth of a second, so that each
            // figure is a median of many and the noise of a busy machine evens out.
            std::vector<double> times;
            double spent = 0;
            // Goes on until both conditions are met. With 15 runs that means at least 5 searches,
            // and a search of 2 ms is repeated about 50 times to fill the tenth of a second.
            for (int r = 0; r < std::max(3, runs / 3) || spent < 0.1; ++r) {
                const Clock::time_point start = Clock::now();
                session.search(pattern, std::strlen(pattern));
                times.push_back(seconds(start));
                spent += times.back();
            }
            // The median in milliseconds over the megabytes of line text in just these plays: 20
            // ms over 4 MB gives 5.
            const double perMb =
                median(times) * 1e3 / (static_cast<double>(lineTextBytes(documents, count)) / 1e6);
            low = std::min(low, perMb);
            high = std::max(high, perMb);
            std::printf(" %9.3f", perMb);
        }
        // The largest cost per MB over the smallest. A value near 1 means that time grows in step
        // with the text; a quadratic search would climb with the number of plays.
        std::printf(" %9.2f\n", high / low);
    }

    // Folding's worst case: the same line texts with every e accented, against the plain ones.
    std::string plainText;
    // Twenty plays at most supply the sample. Their line texts are joined without separators, as
    // only the folding speed matters here.
    for (int d = 0; d < std::min(plays, 20); ++d) {
        struct Collect {
            std::string& out;
            PlayWalk::Step act(int, const ActElement*) { return PlayWalk::Step::into; }
            PlayWalk::Step scene(int, const SceneElement*) { return PlayWalk::Step::into; }
            PlayWalk::Step speech(int, const SpeechElement*) { return PlayWalk::Step::into; }
            PlayWalk::Step line(int, const LineElement* line) {
                if (line != nullptr && line->text() != nullptr) out += line->text();
                return PlayWalk::Step::past;
            }
        } collect{plainText};
        if (documents[d] != nullptr) PlayWalk::run(documents[d]->play(), collect);
    }
    std::string accented;
    // The accented letter takes more bytes than the plain e, so this text is longer. The rate
    // below divides by each text's own size, which keeps the two figures comparable.
    for (char c : plainText) accented += c == 'e' ? std::string("é") : std::string(1, c);
    const TextFolder folder(true, true);
    for (const std::string* text : {&plainText, &accented}) {
        std::vector<double> times;
        for (int r = 0; r < 5; ++r) {
            // Declared inside the loop, so no round starts with an output array already filled by
            // the one before.
            HeapArray<char> out;
            const Clock::time_point start = Clock::now();
            folder.fold(text->data(), text->size(), out, nullptr);
            times.push_back(seconds(start));
        }
        std::printf("%s folding (-i -a): %.0f MB/s\n",
                    text == &plainText ? "\nplain" : "every e accented,",
                    static_cast<double>(text->size()) / 1e6 / median(times));
    }
    std::fclose(quiet);
    return 0;
}
