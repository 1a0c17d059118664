// LineMap: one walk over the tree to find the ranges and offsets, then scans of the ranges.
#include "search/LineMap.h"

#include <cstdlib>
#include <new>

#include "search/LastAtOrBelow.h"

namespace {

/// The bytes of a line's text that the map holds, its zero byte included; none for a line
/// without text.
std::uint32_t mappedTextSize(const LineElement* line) {
    return line != nullptr && line->text() != nullptr ? line->textSize() : 0;
}

/// The first pass: how many scenes and speeches the tables will hold. Visits no speech.
struct TableCount {
    std::uint64_t acts = 0;
    std::uint64_t scenes = 0;
    std::uint64_t speeches = 0;

    PlayWalk::Step act(int /*index*/, const ActElement* /*act*/) {
        ++acts;
        return PlayWalk::Step::into;
    }
    PlayWalk::Step scene(int /*index*/, const SceneElement* scene) {
        ++scenes;
        if (scene != nullptr) speeches += static_cast<std::uint64_t>(scene->repeatedCount());
        return PlayWalk::Step::past;
    }
    PlayWalk::Step speech(int /*index*/, const SpeechElement* /*speech*/) {
        return PlayWalk::Step::past;
    }
    PlayWalk::Step line(int /*index*/, const LineElement* /*line*/) { return PlayWalk::Step::past; }
};

}  // namespace

LineMap* LineMap::newArray(int count) {
    if (count <= 0) return nullptr;
    void* room = std::malloc(sizeof(LineMap) * static_cast<std::size_t>(count));
    if (room == nullptr) return nullptr;
    auto* maps = static_cast<LineMap*>(room);
    for (int i = 0; i < count; ++i) new (&maps[i]) LineMap();
    return maps;
}

void LineMap::releaseArray(LineMap* maps, int count) {
    if (maps == nullptr) return;
    for (int i = 0; i < count; ++i) maps[i].~LineMap();
    std::free(maps);
}

void LineMap::clear() {
    ranges.release();
    speechStarts.release();
    sceneFirstSpeeches.release();
    actFirstScenes.release();
    play = nullptr;
    isBuilt = false;
    longestText = 0;
}

std::size_t LineMap::tableBytes() const {
    return ranges.bytes() + speechStarts.bytes() + sceneFirstSpeeches.bytes() +
           actFirstScenes.bytes();
}

/// The second pass: the tables, entry by entry, and the ranges, text by text.
class LineMap::Filling {
public:
    Filling(LineMap& map, bool pooled) : map(map), pooled(pooled) {}

    PlayWalk::Step act(int /*index*/, const ActElement* /*act*/) {
        return map.actFirstScenes.push(countOf(map.sceneFirstSpeeches)) ? PlayWalk::Step::into
                                                                        : PlayWalk::Step::stop;
    }
    PlayWalk::Step scene(int /*index*/, const SceneElement* /*scene*/) {
        return map.sceneFirstSpeeches.push(countOf(map.speechStarts)) ? PlayWalk::Step::into
                                                                      : PlayWalk::Step::stop;
    }
    PlayWalk::Step speech(int /*index*/, const SpeechElement* /*speech*/) {
        return map.speechStarts.push(static_cast<std::uint32_t>(total)) ? PlayWalk::Step::into
                                                                        : PlayWalk::Step::stop;
    }
    PlayWalk::Step line(int /*index*/, const LineElement* line) {
        const std::uint32_t size = mappedTextSize(line);
        if (size == 0) return PlayWalk::Step::past;  // no bytes: found by no search, as in the walk
        if (size > UINT32_MAX - total) return PlayWalk::Step::stop;
        const char* text = line->text();
        if (text != continues && !map.ranges.push({text, static_cast<std::uint32_t>(total), 0})) {
            return PlayWalk::Step::stop;
        }
        map.ranges[map.ranges.size() - 1].size += size;
        total += size;
        if (size > map.longestText) map.longestText = size;
        // A range goes on only past a closed text's zero byte, so that no string (none holds a
        // zero byte) is ever found across the end of a line. Texts of separate heap blocks are
        // never read as one range, even where one happens to follow another.
        continues = pooled && text[size - 1] == '\0' ? text + size : nullptr;
        return PlayWalk::Step::past;
    }

    /// Bytes of line text so far: the offset of the next one.
    std::uint64_t total = 0;

private:
    LineMap& map;
    const bool pooled;
    const char* continues = nullptr;  ///< Where a text must begin to extend the last range.
};

bool LineMap::build(const PlayElement* source) {
    clear();
    // Counted first, so that every table is taken at its size: growing them would leave the
    // heap holes of twice their size behind, play after play.
    TableCount count;
    PlayWalk::run(source, count);
    // Without a speech there is no line: a play of a million empty acts takes no table of them,
    // and no search finds anything in it.
    if (count.speeches == 0) {
        isBuilt = true;
        return true;
    }
    Filling filling(*this, source->documentContext().storage().pooled());
    const bool filled = actFirstScenes.reserve(count.acts) &&
                        sceneFirstSpeeches.reserve(count.scenes) &&
                        speechStarts.reserve(count.speeches + 1) && ranges.reserve(8) &&
                        PlayWalk::run(source, filling) &&
                        speechStarts.push(static_cast<std::uint32_t>(filling.total));
    if (!filled) {
        clear();
        return false;
    }
    if (ranges.size() == 0) {
        // No line holds a byte, so no search finds anything here: keep no table at all.
        clear();
        isBuilt = true;
        return true;
    }
    ranges.shrink();
    speechStarts.shrink();
    sceneFirstSpeeches.shrink();
    actFirstScenes.shrink();
    play = source;
    isBuilt = true;
    return true;
}

bool LineMap::scan(const Matcher& matcher, Cursor& cursor, const char*& at,
                   const char*& end) const {
    // Like the walk, which passes over every text shorter than the string.
    if (matcher.shortest() > longestText) return false;
    while (cursor.range < ranges.size()) {
        const Range& range = ranges[cursor.range];
        const char* rangeEnd = range.start + range.size;
        const char* from = cursor.from != nullptr ? cursor.from : range.start;
        const Cursor::Ahead ahead = cursor.ahead;
        cursor.ahead = Cursor::Ahead::nothing;
        // The scan for a line's spans looked past it already: what it found there is the next
        // match, unless the line's end lies beyond it (a text with a zero byte of its own).
        bool found = false;
        if (ahead == Cursor::Ahead::match && cursor.aheadBegin >= from) {
            at = cursor.aheadBegin;
            end = cursor.aheadEnd;
            found = true;
        } else if (ahead != Cursor::Ahead::rangeDone) {
            found = matcher.find(range.start, rangeEnd, from, at, end);
        }
        // An empty match at the range's very end (an empty pattern's, past the last text's zero
        // byte) is in no line of this range; the next range has its own.
        if (found && at < rangeEnd) return true;
        ++cursor.range;
        cursor.from = nullptr;
    }
    return false;
}

void LineMap::unitSpans(const Matcher& matcher, const char* begin, const char* rangeEnd,
                        const char* text, const char* end, const char* matchBegin,
                        const char* matchEnd, std::vector<MatchSpan>& spans, const char*& nextBegin,
                        const char*& nextEnd) {
    spans.clear();
    nextBegin = nullptr;
    for (;;) {
        spans.push_back({static_cast<std::size_t>(matchBegin - text),
                         static_cast<std::size_t>(matchEnd - text)});
        // On from the match's end, or past an empty one, as the scan itself goes on.
        const char* from = matchEnd > matchBegin ? matchEnd : matchBegin + 1;
        if (from > rangeEnd || !matcher.find(begin, rangeEnd, from, matchBegin, matchEnd)) return;
        if (matchBegin > end) {
            nextBegin = matchBegin;
            nextEnd = matchEnd;
            return;
        }
    }
}

void LineMap::lineSpans(const Matcher& matcher, Cursor& cursor, const char* at, const char* end,
                        std::vector<MatchSpan>& spans) const {
    const Range& range = ranges[cursor.range];
    // The text ends at its first zero byte, where an empty match may still stand.
    const void* zero =
        std::memchr(at, '\0', cursor.lineSize - static_cast<std::size_t>(at - cursor.lineText));
    const char* textEnd =
        zero != nullptr ? static_cast<const char*>(zero) : cursor.lineText + cursor.lineSize;
    const char* nextBegin = nullptr;
    const char* nextEnd = nullptr;
    unitSpans(matcher, range.start, range.start + range.size, cursor.lineText, textEnd, at, end,
              spans, nextBegin, nextEnd);
    cursor.ahead = nextBegin != nullptr ? Cursor::Ahead::match : Cursor::Ahead::rangeDone;
    cursor.aheadBegin = nextBegin;
    cursor.aheadEnd = nextEnd;
}

void LineMap::seek(std::uint32_t offset, Cursor& cursor) const {
    while (cursor.range < ranges.size() &&
           offset >= ranges[cursor.range].offset + ranges[cursor.range].size) {
        ++cursor.range;
    }
    cursor.from = cursor.range < ranges.size() && offset > ranges[cursor.range].offset
                      ? ranges[cursor.range].start + (offset - ranges[cursor.range].offset)
                      : nullptr;
}

bool LineMap::place(const char* at, const SpeakerFilter* filter, Cursor& cursor,
                    LineHit& hit) const {
    const Range& range = ranges[cursor.range];
    const auto offset = range.offset + static_cast<std::uint32_t>(at - range.start);
    // The last speech that starts at or before the hit holds it: a speech without bytes starts
    // where the next one does, and comes before it.
    const std::uint32_t speechCount = countOf(speechStarts) - 1;
    const std::uint32_t speech =
        lastAtOrBelow(speechStarts.data(), speechCount, cursor.speech, offset);
    if (speech != cursor.speech) {
        cursor.line = 0;
        cursor.lineStart = speechStarts[speech];
    }
    cursor.speech = speech;
    cursor.scene =
        lastAtOrBelow(sceneFirstSpeeches.data(), countOf(sceneFirstSpeeches), cursor.scene, speech);
    cursor.act =
        lastAtOrBelow(actFirstScenes.data(), countOf(actFirstScenes), cursor.act, cursor.scene);
    hit.actIndex = static_cast<int>(cursor.act);
    hit.sceneIndex = static_cast<int>(cursor.scene - actFirstScenes[cursor.act]);
    hit.speechIndex = static_cast<int>(speech - sceneFirstSpeeches[cursor.scene]);
    hit.act = play->repeatedAt(hit.actIndex);
    hit.scene = hit.act->repeatedAt(hit.sceneIndex);
    hit.speech = hit.scene->repeatedAt(hit.speechIndex);
    if (filter != nullptr && filter->active()) {
        // Asked once a speech; a speech it does not accept is passed over whole.
        if (cursor.checkedPlusOne != speech + 1) {
            cursor.checkedPlusOne = speech + 1;
            cursor.accepted = filter->accepts(hit.speech);
        }
        if (!cursor.accepted) {
            seek(speechStarts[speech + 1], cursor);
            return false;
        }
    }
    // The line, by the sizes of the speech's lines from the last hit's line on (hits come in
    // order, so a speech's lines are counted once however many hits it holds).
    int line = cursor.line;
    std::uint32_t lineStart = cursor.lineStart;
    std::uint32_t size = mappedTextSize(hit.speech->repeatedAt(line));
    const int lines = hit.speech->repeatedCount();
    while (offset >= lineStart + size && line + 1 < lines) {
        lineStart += size;
        ++line;
        size = mappedTextSize(hit.speech->repeatedAt(line));
    }
    cursor.line = line;
    cursor.lineStart = lineStart;
    const char* lineText = range.start + (lineStart - range.offset);
    // The scan goes on after this line, which is reported once however often it holds it.
    // (Past the hit in any case: a tree changed since the map was built must not stall it.)
    cursor.from = lineText + size > at ? lineText + size : at + 1;
    // A text ends at its first zero byte; a tree made by hand may hold one inside a text, and
    // the string is not found after it.
    if (std::memchr(lineText, '\0', static_cast<std::size_t>(at - lineText)) != nullptr) {
        return false;
    }
    hit.lineIndex = line;
    hit.line = hit.speech->repeatedAt(line);
    cursor.lineText = lineText;
    cursor.lineSize = size;
    return true;
}
