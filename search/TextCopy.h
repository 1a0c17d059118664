// TextCopy: a play's line texts as some options search them, folded or joined, with its map.
#ifndef PLAYSEARCH_SEARCH_TEXTCOPY_H
#define PLAYSEARCH_SEARCH_TEXTCOPY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/HeapArray.h"
#include "search/LineHit.h"
#include "search/MatchSpans.h"
#include "search/Matcher.h"
#include "search/PlayWalk.h"
#include "search/SpeakerFilter.h"
#include "search/TextFolder.h"

/// The line texts of a play (or of one speech) laid in one block as a TextFolder gives them,
/// for the searches that cannot read the texts where they lie: folded ones (-i, -a) and those
/// that join a speech's lines (--across-lines). Line by line, every line text ends in a zero
/// byte; joined, each line of a speech is followed by one space and the speech's last by a zero
/// byte, so that the matcher sees each speech as one unit and no match runs from one speech
/// into the next. A line without text takes no bytes.
///
/// Its own map takes a match back to its lines: the offset of every line's text, each speech's
/// first line, and each scene's and act's first speech and scene, all 32 bits (a play's copy
/// stays under 4 GB). A match finds every line one of whose bytes it covers (an empty match the
/// line it stands in), each line once, in document order. Like LineMap, it is made for a tree
/// that no longer changes, and memory comes from the C library's heap: a copy that cannot be
/// had leaves the caller to walk the play speech by speech (walk, below).
class TextCopy {
public:
    TextCopy() = default;
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;

    /// Copies every line of `source` (none copies nothing), folded by `textFolder`, joined by
    /// speech where `joinLines`. False when memory ran out or the copy would pass 4 GB; the
    /// copy is empty then.
    bool build(const PlayElement* source, const TextFolder& textFolder, bool joinLines);
    /// Copies the lines of `speech` alone, as build lays them (the only speech, index 0); with
    /// `onlyLine` at 0 or more and not `joinLines`, only that line's text. With `withOrigins`,
    /// also where each copied byte came from, for spans.
    bool buildSpeech(const SpeechElement* speech, const TextFolder& textFolder, bool joinLines,
                     bool withOrigins, int onlyLine = -1);
    /// Copies the text of `element` alone (a stage direction) as buildSpeech lays a speech of one
    /// line, for the search of all text and the spans of its hits.
    bool buildText(const BoundElement* element, const TextFolder& textFolder, bool withOrigins);
    /// Calls `found` with the line index, in the speech or text copied by buildSpeech or
    /// buildText, of each line that `matcher` finds, in order; stops at the first call that gives
    /// false and then gives false.
    template <typename Found>
    bool forEachLine(const Matcher& matcher, Found&& found) const {
        Cursor cursor{};
        std::uint32_t speech = 0;
        std::uint32_t line = 0;
        while (next(matcher, nullptr, cursor, speech, line)) {
            if (!found(static_cast<int>(line))) return false;
        }
        return true;
    }
    bool built() const { return isBuilt; }
    /// Whether every line text of `play` is ASCII: folded, such text changes only in case,
    /// which the matchers of folded strings take in their stride, so it needs no copy unless
    /// its lines are joined.
    static bool asciiOnly(const PlayElement* play);
    void clear();
    /// Bytes of the copy and its tables, for the memory figures.
    std::size_t bytes() const;

    /// Calls `found` with each line found by `matcher` in a speech that `filter` accepts (none:
    /// every speech), as a LineHit, in document order; stops at the first call that gives false
    /// and then gives false. For a copy made by build.
    template <typename Found>
    bool forEachHit(const Matcher& matcher, const SpeakerFilter* filter, Found&& found) const {
        Cursor cursor{};
        std::uint32_t speech = 0;
        std::uint32_t line = 0;
        LineHit hit{};
        while (next(matcher, filter, cursor, speech, line)) {
            place(speech, line, hit);
            if (!found(static_cast<const LineHit&>(hit))) return false;
        }
        return true;
    }

    /// The same search without a copy of the play: each accepted speech copied in turn into
    /// `scratch` and searched there. The search of a play whose copy could not be had, and the
    /// reference the copy is tested against; a speech that cannot be copied is passed over.
    template <typename Found>
    static bool walk(const PlayElement* play, const TextFolder& folder, bool joined,
                     const Matcher& matcher, const SpeakerFilter* filter, TextCopy& scratch,
                     Found&& found);

    /// The spans of the matches in line `line` of a copy made by buildSpeech with origins, in
    /// that line's own text, left to right and not overlapping (with a joined copy, the parts
    /// of the speech's matches that lie in this line). Replaces what `found` held.
    void spans(const Matcher& matcher, int line, std::vector<MatchSpan>& found) const;

private:
    /// Where the next match is looked for, the last match's line and speech (hits come in
    /// order), the lines of a joined match still to hand out, and the last speech that the
    /// filter was asked about.
    struct Cursor {
        std::uint32_t from;
        std::uint32_t line;
        std::uint32_t speech;
        std::uint32_t pendingNext;
        std::uint32_t pendingLast;
        bool pending;
        std::uint32_t reportedPlusOne;  ///< 0: no line reported yet
        std::uint32_t checkedPlusOne;   ///< 0: no speech asked about yet
        bool accepted;
    };

    template <typename Found>
    class Walk;

    bool startSpeech(const SpeechElement* speech);
    bool copyLine(const BoundElement* line, bool origins);
    bool endSpeech();
    /// The next line found, as its speech and its line in that speech.
    bool next(const Matcher& matcher, const SpeakerFilter* filter, Cursor& cursor,
              std::uint32_t& speech, std::uint32_t& line) const;
    void place(std::uint32_t speech, std::uint32_t line, LineHit& hit) const;
    std::uint32_t lineCount() const { return static_cast<std::uint32_t>(lineStarts.size() - 1); }

    const PlayElement* play = nullptr;
    const TextFolder* folder = nullptr;
    bool joined = false;
    bool isBuilt = false;
    std::size_t speechTextStart = 0;  ///< Where the speech being copied began.
    HeapArray<char> text;
    /// Per line, the offset of its text; one entry more holds the copy's size.
    HeapArray<std::uint32_t> lineStarts;
    /// Per speech, its first line; one entry more holds the line count.
    HeapArray<std::uint32_t> speechFirstLines;
    /// Per speech, the element (wrapped: the array holds plain records).
    struct SpeechEntry {
        const SpeechElement* element;
    };
    HeapArray<SpeechEntry> speeches;
    HeapArray<std::uint32_t> sceneFirstSpeeches;
    HeapArray<std::uint32_t> actFirstScenes;
    HeapArray<TextFolder::Origin> origins;  ///< per byte, with buildSpeech's origins
    HeapArray<std::uint32_t> lineSizes;     ///< per line, with origins: its own text's size
    class Filling;
};

/// The walk's visitor: copies each accepted speech and hands on the lines found in it.
template <typename Found>
class TextCopy::Walk : public PlayWalk::Place {
public:
    Walk(const TextFolder& folder, bool joined, const Matcher& matcher, const SpeakerFilter* filter,
         TextCopy& scratch, Found& found)
        : folder(folder),
          joined(joined),
          matcher(matcher),
          filter(filter),
          scratch(scratch),
          found(found) {}

    PlayWalk::Step speech(int index, const SpeechElement* speech) {
        if (speech == nullptr || (filter != nullptr && !filter->accepts(speech)))
            return PlayWalk::Step::past;
        if (!scratch.buildSpeech(speech, folder, joined, false)) return PlayWalk::Step::past;
        hit.speech = speech;
        hit.speechIndex = index;
        Cursor cursor{};
        std::uint32_t inSpeech = 0;
        std::uint32_t line = 0;
        while (scratch.next(matcher, nullptr, cursor, inSpeech, line)) {
            hit.lineIndex = static_cast<int>(line);
            hit.line = speech->repeatedAt(hit.lineIndex);
            if (!found(static_cast<const LineHit&>(hit))) return PlayWalk::Step::stop;
        }
        return PlayWalk::Step::past;
    }
    PlayWalk::Step line(int /*index*/, const LineElement* /*line*/) { return PlayWalk::Step::past; }

private:
    const TextFolder& folder;
    bool joined;
    const Matcher& matcher;
    const SpeakerFilter* filter;
    TextCopy& scratch;
    Found& found;
};

template <typename Found>
bool TextCopy::walk(const PlayElement* play, const TextFolder& folder, bool joined,
                    const Matcher& matcher, const SpeakerFilter* filter, TextCopy& scratch,
                    Found&& found) {
    Walk<Found> visitor(folder, joined, matcher, filter, scratch, found);
    return PlayWalk::run(play, visitor);
}

#endif
