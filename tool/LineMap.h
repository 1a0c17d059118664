// LineMap: where each line text of one play lies, so that a search reads the texts in one pass.
#ifndef PLAYSEARCH_TOOL_LINEMAP_H
#define PLAYSEARCH_TOOL_LINEMAP_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"
#include "tool/SubstringFinder.h"

/// The line texts of one play as a few ranges of memory, and a table that takes a place in them
/// back to its line. A search then scans each range once instead of visiting every line
/// through the tree, and only a hit costs a look-up.
///
/// The ranges are found, not assumed: walking the lines in document order, a text that begins
/// where the one before it ended, in the same pooled storage, extends the range; any other text
/// starts one. The texts of the document storage's line region lie back to back, so each of its
/// chunks is one range; texts on the general heap, texts that moved, and trees built in any other
/// order only make more ranges. Only the bytes of live line texts are read: never room that a
/// text left behind or the region did not fill. Each speech gets the offset of its first line's
/// text in the ranges taken together (32 bits), each scene and act the index of its first speech
/// and scene, so that a hit finds its speech by binary search and its scene and act by two more;
/// the line is then found among the speech's lines by their sizes, from the last hit's line when
/// it is in the same speech. A line costs the map nothing: a play has four lines to a speech.
///
/// Meant for a tree that no longer changes: build it when the tree is whole, and build it again
/// (or drop it) before searching a tree that changed. Memory comes from the C library's heap
/// without a new-handler, so a map that cannot be had leaves the caller to walk the tree.
class LineMap {
public:
    /// A line that holds the string, with its ancestors and their zero-based indices among
    /// their siblings.
    struct Hit {
        const ActElement* act;
        const SceneElement* scene;
        const SpeechElement* speech;
        const LineElement* line;
        int actIndex;
        int sceneIndex;
        int speechIndex;
        int lineIndex;
    };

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

    /// Calls `found` with each line whose text holds the string of `finder`, in document order,
    /// once a line however often it holds it; stops at the first call that gives false and then
    /// gives false. The string holds no zero byte. The same lines as walk, in the same order.
    template <typename Found>
    bool forEachHit(const SubstringFinder& finder, Found&& found) const {
        Cursor cursor{};
        Hit hit{};
        while (nextHit(finder, cursor, hit))
            if (!found(hit)) return false;
        return true;
    }

    /// The same answer, each line in turn through the tree: the reference the map answers
    /// against, and the search of a play without a map. `needle` holds `length` bytes, none of
    /// them zero, and a zero byte after them. `play` may be none.
    template <typename Found>
    static bool walk(const PlayElement* play, const char* needle, std::size_t length,
                     Found&& found);

    /// Ranges that a search scans (for tests and benchmarks).
    std::size_t rangeCount() const { return runs.count; }
    /// Bytes the map holds, for the memory figures.
    std::size_t bytes() const;

private:
    /// Consecutive line texts that lie back to back in memory.
    struct Run {
        const char* start;
        std::uint32_t offset;  ///< Of its first byte in the ranges taken together.
        std::uint32_t size;
    };

    /// Where the next search of a forEachHit goes on, and the indices of the last hit, from
    /// which the next one is found (hits come in order).
    struct Cursor {
        std::uint32_t run;
        const char* at;  ///< none: the start of the run
        std::uint32_t speech;
        std::uint32_t scene;
        std::uint32_t act;
        /// The last hit's line in `speech` (0 before the first) and the offset of its text.
        int line;
        std::uint32_t lineStart;
    };

    /// A table of 32-bit entries or runs in a block of the C library's heap.
    template <typename Entry>
    struct Column {
        Entry* items = nullptr;
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;
        bool push(const Entry& entry);
        /// Room for `total` entries in all, so that a table whose size is known takes no more.
        bool reserve(std::uint64_t total);
        void shrink();
        void release();
    };

    bool nextHit(const SubstringFinder& finder, Cursor& cursor, Hit& hit) const;
    bool fill(const PlayElement* source);

    const PlayElement* play = nullptr;
    bool isBuilt = false;
    std::uint32_t longestText = 0;  ///< No string longer than this can be found.
    Column<Run> runs;
    /// Per speech, the offset of its first line's text; one entry more holds the total, where
    /// the last line ends.
    Column<std::uint32_t> speechStarts;
    Column<std::uint32_t> sceneFirstSpeeches;
    Column<std::uint32_t> actFirstScenes;
};

template <typename Found>
bool LineMap::walk(const PlayElement* play, const char* needle, std::size_t length, Found&& found) {
    if (play == nullptr) return true;
    Hit hit{};
    const int acts = play->repeatedCount();
    for (int a = 0; a < acts; ++a) {
        hit.act = play->repeatedAt(a);
        if (hit.act == nullptr) continue;
        hit.actIndex = a;
        const int scenes = hit.act->repeatedCount();
        for (int s = 0; s < scenes; ++s) {
            hit.scene = hit.act->repeatedAt(s);
            if (hit.scene == nullptr) continue;
            hit.sceneIndex = s;
            const int speeches = hit.scene->repeatedCount();
            for (int p = 0; p < speeches; ++p) {
                hit.speech = hit.scene->repeatedAt(p);
                if (hit.speech == nullptr) continue;
                hit.speechIndex = p;
                const int lines = hit.speech->repeatedCount();
                for (int l = 0; l < lines; ++l) {
                    hit.line = hit.speech->repeatedAt(l);
                    if (hit.line == nullptr || hit.line->text() == nullptr) continue;
                    // A shorter text cannot hold the string: passing it over keeps a huge
                    // search string from costing its own length on every line.
                    if (hit.line->textSize() < length) continue;
                    if (std::strstr(hit.line->text(), needle) == nullptr) continue;
                    hit.lineIndex = l;
                    if (!found(static_cast<const Hit&>(hit))) return false;
                }
            }
        }
    }
    return true;
}

#endif
