// LineMap: where each line text of one play lies, so that a search reads the texts in one pass.
#ifndef PLAYSEARCH_SEARCH_LINEMAP_H
#define PLAYSEARCH_SEARCH_LINEMAP_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "search/HeapArray.h"
#include "search/LineHit.h"
#include "search/MatchSpan.h"
#include "search/Matcher.h"
#include "search/PlayWalk.h"
#include "search/SpeakerFilter.h"

/// The line texts of one play as a few ranges of memory, and a table that takes a place in them
/// back to its line. A search then scans each range once instead of visiting every line
/// through the tree, and only a hit costs a look-up.
///
/// The ranges are found, not assumed: walking the lines in document order, a text that begins
/// where the one before it ended, in the same pooled storage, extends the range; any other text
/// starts one. The texts of the document storage's line region lie back to back, so they make
/// few ranges; texts on the general heap, texts that moved, and trees built in any other order
/// only make more. Only the bytes of live line texts are read: never room that a text left
/// behind or the region did not fill. Each speech gets the offset of its first line's text in
/// the ranges taken together (32 bits), each scene and act the index of its first speech and
/// scene, so that a hit finds its speech by binary search and its scene and act by two more;
/// the line is then found among the speech's lines by their sizes, from the last hit's line when
/// it is in the same speech. The tables grow with the speeches, scenes, acts and ranges, not
/// with the lines.
///
/// Meant for a tree that no longer changes: build it when the tree is whole, and build it again
/// (or drop it) before searching a tree that changed. Memory comes from the C library's heap
/// without a new-handler, so a map that cannot be had leaves the caller to walk the tree.
class LineMap {
public:
    LineMap() = default;
    ~LineMap() { clear(); }

    LineMap(const LineMap&) = delete;
    LineMap& operator=(const LineMap&) = delete;

    /// Maps every line of `source` (none maps nothing). False when the memory could not be had or
    /// the lines hold 4 GB of text or more; the map is empty then, and the play must be walked.
    bool build(const PlayElement* source);
    /// Whether build succeeded since the map was made or cleared.
    bool built() const { return isBuilt; }
    /// Gives back the memory; built() is false again.
    void clear();

    /// Calls `found` with each line in which `matcher` finds a match, in a speech that `filter`
    /// accepts (none: every speech), in document order, once a line however often it matches;
    /// stops at the first call that gives false and then gives false. The same lines as walk,
    /// in the same order. With `spans`, each call finds there the spans of the line's matches,
    /// taken from the same scan: the rest of a found line is scanned on for them, and the scan
    /// goes on from the first match past it.
    template <typename Found>
    bool forEachHit(const Matcher& matcher, const SpeakerFilter* filter, Found&& found,
                    std::vector<MatchSpan>* spans = nullptr) const {
        Cursor cursor{};
        LineHit hit{};
        const char* at = nullptr;
        const char* end = nullptr;
        while (scan(matcher, cursor, at, end)) {
            if (!place(at, filter, cursor, hit)) continue;
            if (spans != nullptr) lineSpans(matcher, cursor, at, end, *spans);
            if (!found(static_cast<const LineHit&>(hit))) return false;
        }
        return true;
    }

    /// The same answer, each line in turn through the tree: the reference the map answers
    /// against, and the search of a play without a map. `play` may be none. With `spans`, as
    /// forEachHit.
    template <typename Found>
    static bool walk(const PlayElement* play, const Matcher& matcher, const SpeakerFilter* filter,
                     Found&& found, std::vector<MatchSpan>* spans = nullptr);

    /// Appends the spans of `matcher`'s matches in [text, end) (one unit), the first of them
    /// [matchBegin, matchEnd), as offsets from `text`; none are asked for past `end`. Calls
    /// `find` with the range [begin, rangeEnd), which holds the unit. Gives the match found past
    /// the unit, if any, in `nextBegin` (none: no match left in the range).
    static void unitSpans(const Matcher& matcher, const char* begin, const char* rangeEnd,
                          const char* text, const char* end, const char* matchBegin,
                          const char* matchEnd, std::vector<MatchSpan>& spans,
                          const char*& nextBegin, const char*& nextEnd);

    /// `count` empty maps in one block of the C library's heap, like their tables: a play without
    /// a map is still searched, so their memory is no reason to end a run. None when the block
    /// cannot be had (or `count` is not above 0); give them back with releaseArray.
    static LineMap* newArray(int count);
    /// Clears and gives back `count` maps from newArray; none does nothing.
    static void releaseArray(LineMap* maps, int count);

    /// Ranges that a search scans (for tests and benchmarks).
    std::size_t rangeCount() const { return ranges.size(); }
    /// Bytes of the map's tables, for the benchmarks' memory figures.
    std::size_t tableBytes() const;

private:
    /// Consecutive line texts that lie back to back in memory.
    struct Range {
        const char* start;
        std::uint32_t offset;  ///< Of its first byte in the ranges taken together.
        std::uint32_t size;
    };

    /// Where the next scan of a forEachHit goes on, and the indices of the last hit, from which
    /// the next one is placed (hits come in order).
    struct Cursor {
        std::uint32_t range;
        const char* from;  ///< none: the start of the range
        std::uint32_t speech;
        std::uint32_t scene;
        std::uint32_t act;
        /// The last hit's line in `speech` (0 before the first) and the offset of its text.
        int line;
        std::uint32_t lineStart;
        /// The last speech the filter was asked about, plus one (0: none yet), and its answer.
        std::uint32_t checkedPlusOne;
        bool accepted;
        /// The last found line's text and its size, for its spans.
        const char* lineText;
        std::uint32_t lineSize;
        /// What the scan for spans found past the last found line, in the same range: a match
        /// the next scan takes instead of looking again, or that the range holds no more.
        enum class Ahead : unsigned char { nothing, match, rangeDone } ahead;
        const char* aheadBegin;
        const char* aheadEnd;
    };

    /// Entries of a table: below 4 G, as HeapArray keeps them.
    template <typename Entry>
    static std::uint32_t countOf(const HeapArray<Entry>& table) {
        return static_cast<std::uint32_t>(table.size());
    }

    class Filling;
    template <typename Found>
    class ReferenceSearch;

    /// The next match from the cursor on, as [at, end); false when no range holds one.
    bool scan(const Matcher& matcher, Cursor& cursor, const char*& at, const char*& end) const;
    /// The line whose text holds `at` (in range `cursor.range`), and its place, into `hit`; moves
    /// the cursor past that line. False when the match was found past the end of a text that
    /// holds a zero byte of its own (a hand-made tree), where it does not count, and in a speech
    /// that `filter` does not accept, which the cursor then moves past.
    bool place(const char* at, const SpeakerFilter* filter, Cursor& cursor, LineHit& hit) const;
    /// The spans of the line just placed, whose first match is [at, end).
    void lineSpans(const Matcher& matcher, Cursor& cursor, const char* at, const char* end,
                   std::vector<MatchSpan>& spans) const;
    /// Moves the cursor to `offset` in the ranges taken together.
    void seek(std::uint32_t offset, Cursor& cursor) const;

    const PlayElement* play = nullptr;
    bool isBuilt = false;
    std::uint32_t longestText = 0;  ///< No string longer than this can be found.
    HeapArray<Range> ranges;
    /// Per speech, the offset of its first line's text; one entry more holds the total, where
    /// the last line ends.
    HeapArray<std::uint32_t> speechStarts;
    HeapArray<std::uint32_t> sceneFirstSpeeches;
    HeapArray<std::uint32_t> actFirstScenes;
};

/// The walk's visitor: asks the matcher about each line's text on its own and hands on the
/// lines it matches in.
template <typename Found>
class LineMap::ReferenceSearch : public PlayWalk::Place {
public:
    ReferenceSearch(const Matcher& matcher, const SpeakerFilter* filter, Found& found,
                    std::vector<MatchSpan>* spans)
        : matcher(matcher), filter(filter), found(found), spans(spans) {}

    PlayWalk::Step speech(int index, const SpeechElement* speech) {
        if (filter != nullptr && !filter->accepts(speech)) return PlayWalk::Step::past;
        hit.speech = speech;
        hit.speechIndex = index;
        return PlayWalk::Step::into;
    }
    PlayWalk::Step line(int index, const LineElement* line) {
        if (line == nullptr || line->text() == nullptr) return PlayWalk::Step::past;
        // A shorter text cannot hold a match: passing it over keeps a huge search string from
        // costing its own length on every line.
        if (line->textSize() < matcher.shortest()) return PlayWalk::Step::past;
        const char* text = line->text();
        const void* zero = std::memchr(text, '\0', line->textSize());
        const char* end =
            zero != nullptr ? static_cast<const char*>(zero) : text + line->textSize();
        const char* matchBegin = nullptr;
        const char* matchEnd = nullptr;
        if (!matcher.find(text, end, text, matchBegin, matchEnd)) return PlayWalk::Step::past;
        hit.line = line;
        hit.lineIndex = index;
        if (spans != nullptr) {
            spans->clear();
            const char* nextBegin = nullptr;
            const char* nextEnd = nullptr;
            unitSpans(matcher, text, end, text, end, matchBegin, matchEnd, *spans, nextBegin,
                      nextEnd);
        }
        return found(static_cast<const LineHit&>(hit)) ? PlayWalk::Step::past
                                                       : PlayWalk::Step::stop;
    }

private:
    const Matcher& matcher;
    const SpeakerFilter* filter;
    Found& found;
    std::vector<MatchSpan>* spans;
};

template <typename Found>
bool LineMap::walk(const PlayElement* play, const Matcher& matcher, const SpeakerFilter* filter,
                   Found&& found, std::vector<MatchSpan>* spans) {
    ReferenceSearch<Found> search(matcher, filter, found, spans);
    return PlayWalk::run(play, search);
}

#endif
