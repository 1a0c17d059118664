// LineMap: one walk over the tree to find the ranges and offsets, then scans of the ranges.
#include "tool/LineMap.h"

#include <cstdlib>

namespace {

/// The last index i in [from, count) with table[i] <= value, given table[from] <= value and the
/// table in ascending order. Gallops from `from`, since hits come in order and the next one is
/// mostly near the last: the look-ups of all hits in a play cost about one pass over the table.
std::uint32_t lastAtOrBelow(const std::uint32_t* table, std::uint32_t count, std::uint32_t from,
                            std::uint32_t value) {
    std::uint32_t low = from;  // table[low] <= value
    std::uint32_t step = 1;
    while (step < count - low && table[low + step] <= value) {
        low += step;
        step *= 2;
    }
    std::uint32_t high = step < count - low ? low + step : count;  // table[high] > value or end
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (table[middle] <= value) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

/// The bytes of a line's text that the map holds: its size, none for a line without text.
std::uint32_t sizeOf(const LineElement* line) {
    return line != nullptr && line->text() != nullptr ? line->textSize() : 0;
}

}  // namespace

template <typename Entry>
bool LineMap::Column<Entry>::push(const Entry& entry) {
    if (count == capacity) {
        if (capacity == UINT32_MAX) return false;
        const std::uint32_t grown =
            capacity == 0 ? 64 : (capacity > UINT32_MAX / 2 ? UINT32_MAX : capacity * 2);
        void* room = std::realloc(items, std::size_t{grown} * sizeof(Entry));
        if (room == nullptr) return false;
        items = static_cast<Entry*>(room);
        capacity = grown;
    }
    items[count++] = entry;
    return true;
}

template <typename Entry>
bool LineMap::Column<Entry>::reserve(std::uint64_t total) {
    if (total <= capacity) return true;
    if (total > UINT32_MAX) return false;
    void* room = std::realloc(items, static_cast<std::size_t>(total) * sizeof(Entry));
    if (room == nullptr) return false;
    items = static_cast<Entry*>(room);
    capacity = static_cast<std::uint32_t>(total);
    return true;
}

template <typename Entry>
void LineMap::Column<Entry>::shrink() {
    if (count == capacity || count == 0) return;
    // Where the smaller block cannot be had, the larger one simply stays.
    void* room = std::realloc(items, std::size_t{count} * sizeof(Entry));
    if (room == nullptr) return;
    items = static_cast<Entry*>(room);
    capacity = count;
}

template <typename Entry>
void LineMap::Column<Entry>::release() {
    std::free(items);
    items = nullptr;
    count = 0;
    capacity = 0;
}

void LineMap::clear() {
    runs.release();
    speechStarts.release();
    sceneFirstSpeeches.release();
    actFirstScenes.release();
    play = nullptr;
    isBuilt = false;
    longestText = 0;
}

std::size_t LineMap::bytes() const {
    return std::size_t{runs.capacity} * sizeof(Run) +
           (std::size_t{speechStarts.capacity} + sceneFirstSpeeches.capacity +
            actFirstScenes.capacity) *
               sizeof(std::uint32_t);
}

bool LineMap::build(const PlayElement* source) {
    clear();
    if (!fill(source)) {
        clear();
        return false;
    }
    if (runs.count == 0) {
        // No line holds a byte, so no search finds anything here: keep no table at all.
        clear();
        isBuilt = true;
        return true;
    }
    runs.shrink();
    speechStarts.shrink();
    sceneFirstSpeeches.shrink();
    actFirstScenes.shrink();
    play = source;
    isBuilt = true;
    return true;
}

bool LineMap::fill(const PlayElement* source) {
    std::uint64_t total = 0;  // bytes of line text so far: the offset of the next one
    if (source == nullptr) return speechStarts.push(0);
    // Counted first, so that every table is taken at its size: growing them would leave the
    // heap holes of twice their size behind, play after play. This visits no line.
    std::uint64_t scenes = 0;
    std::uint64_t speeches = 0;
    for (int a = 0; a < source->repeatedCount(); ++a) {
        const ActElement* act = source->repeatedAt(a);
        if (act == nullptr) continue;
        for (int s = 0; s < act->repeatedCount(); ++s) {
            const SceneElement* scene = act->repeatedAt(s);
            if (scene != nullptr) speeches += static_cast<std::uint64_t>(scene->repeatedCount());
        }
        scenes += static_cast<std::uint64_t>(act->repeatedCount());
    }
    // Without a speech there is no line: a play of a million empty acts takes no table of them.
    if (speeches == 0) return true;
    if (!actFirstScenes.reserve(static_cast<std::uint64_t>(source->repeatedCount())) ||
        !sceneFirstSpeeches.reserve(scenes) || !speechStarts.reserve(speeches + 1) ||
        !runs.reserve(8)) {
        return false;
    }
    // Texts of separate heap blocks are never read as one range, even where one happens to
    // follow another: only a chunk of the pooled storage holds many.
    const bool pooled = source->documentContext().storage().pooled();
    const char* continues = nullptr;  // where a text must begin to extend the last range
    const int acts = source->repeatedCount();
    for (int a = 0; a < acts; ++a) {
        if (!actFirstScenes.push(sceneFirstSpeeches.count)) return false;
        const ActElement* act = source->repeatedAt(a);
        const int scenes = act != nullptr ? act->repeatedCount() : 0;
        for (int s = 0; s < scenes; ++s) {
            if (!sceneFirstSpeeches.push(speechStarts.count)) return false;
            const SceneElement* scene = act->repeatedAt(s);
            const int speeches = scene != nullptr ? scene->repeatedCount() : 0;
            for (int p = 0; p < speeches; ++p) {
                if (!speechStarts.push(static_cast<std::uint32_t>(total))) return false;
                const SpeechElement* speech = scene->repeatedAt(p);
                const int lines = speech != nullptr ? speech->repeatedCount() : 0;
                for (int l = 0; l < lines; ++l) {
                    const LineElement* line = speech->repeatedAt(l);
                    const std::uint32_t size = sizeOf(line);
                    if (size == 0) continue;  // no bytes: found by no search, as in the walk
                    const char* text = line->text();
                    if (size > UINT32_MAX - total) return false;
                    if (text != continues) {
                        if (!runs.push({text, static_cast<std::uint32_t>(total), 0})) {
                            return false;
                        }
                    }
                    runs.items[runs.count - 1].size += size;
                    total += size;
                    if (size > longestText) longestText = size;
                    // A range goes on only past a closed text's zero byte, so that no string
                    // (none holds a zero byte) is ever found across the end of a line.
                    continues = pooled && text[size - 1] == '\0' ? text + size : nullptr;
                }
            }
        }
    }
    return speechStarts.push(static_cast<std::uint32_t>(total));
}

bool LineMap::nextHit(const SubstringFinder& finder, Cursor& cursor, Hit& hit) const {
    // Like the walk, which passes over every text shorter than the string.
    if (finder.size() > longestText || runs.count == 0) return false;
    const std::uint32_t speechCount = speechStarts.count - 1;
    while (cursor.run < runs.count) {
        const Run& run = runs.items[cursor.run];
        const char* end = run.start + run.size;
        const char* found = finder.find(cursor.at != nullptr ? cursor.at : run.start, end);
        if (found == nullptr) {
            ++cursor.run;
            cursor.at = nullptr;
            continue;
        }
        const auto offset = run.offset + static_cast<std::uint32_t>(found - run.start);
        // The last speech that starts at or before the hit holds it: a speech without bytes
        // starts where the next one does, and comes before it.
        const std::uint32_t speech =
            lastAtOrBelow(speechStarts.items, speechCount, cursor.speech, offset);
        if (speech != cursor.speech) {
            cursor.line = 0;
            cursor.lineStart = speechStarts.items[speech];
        }
        cursor.speech = speech;
        cursor.scene =
            lastAtOrBelow(sceneFirstSpeeches.items, sceneFirstSpeeches.count, cursor.scene, speech);
        cursor.act =
            lastAtOrBelow(actFirstScenes.items, actFirstScenes.count, cursor.act, cursor.scene);
        hit.actIndex = static_cast<int>(cursor.act);
        hit.sceneIndex = static_cast<int>(cursor.scene - actFirstScenes.items[cursor.act]);
        hit.speechIndex = static_cast<int>(speech - sceneFirstSpeeches.items[cursor.scene]);
        hit.act = play->repeatedAt(hit.actIndex);
        hit.scene = hit.act->repeatedAt(hit.sceneIndex);
        hit.speech = hit.scene->repeatedAt(hit.speechIndex);
        // The line, by the sizes of the speech's lines from the last hit's line on (hits come in
        // order, so a speech's lines are counted once however many hits it holds).
        int line = cursor.line;
        std::uint32_t lineStart = cursor.lineStart;
        std::uint32_t size = sizeOf(hit.speech->repeatedAt(line));
        const int lines = hit.speech->repeatedCount();
        while (offset >= lineStart + size && line + 1 < lines) {
            lineStart += size;
            ++line;
            size = sizeOf(hit.speech->repeatedAt(line));
        }
        cursor.line = line;
        cursor.lineStart = lineStart;
        const char* lineText = run.start + (lineStart - run.offset);
        // The search goes on after this line, which is reported once however often it holds it.
        // (Past the hit in any case: a tree changed since the map was built must not stall it.)
        cursor.at = lineText + size > found ? lineText + size : found + 1;
        // A text ends at its first zero byte; a tree made by hand may hold one inside a text,
        // and the string is not found after it.
        if (std::memchr(lineText, '\0', static_cast<std::size_t>(found - lineText)) != nullptr) {
            continue;
        }
        hit.lineIndex = line;
        hit.line = hit.speech->repeatedAt(line);
        return true;
    }
    return false;
}
