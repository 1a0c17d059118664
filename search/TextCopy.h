// TextCopy: a play's line texts as some options search them, folded or joined, with its map.
#ifndef PLAYSEARCH_SEARCH_TEXTCOPY_H
#define PLAYSEARCH_SEARCH_TEXTCOPY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/HeapArray.h"
#include "search/LineHit.h"
#include "search/MatchSpan.h"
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
/// stays under 4 GB). Like LineMap, it is made for a tree
/// that no longer changes, and memory comes from the C library's heap: a copy that cannot be
/// had leaves the caller to walk the play speech by speech (walk, below).
class TextCopy {
public:
    /// What a search of copies works in, kept from one found unit to the next: the matches of
    /// the unit (a line, or a joined speech) as offsets in the copy, the lines a joined speech's
    /// matches find, and a found line folded again with the origins of its bytes, which take
    /// its spans back to its own text.
    struct Scratch {
        struct Match {
            std::uint32_t begin;
            std::uint32_t end;
        };
        struct FoundAt {
            std::uint32_t line;        ///< in the copy
            std::uint32_t firstMatch;  ///< the first match that may lie in it
        };
        std::vector<Match> matches;
        std::vector<FoundAt> lines;
        HeapArray<char> folded;
        HeapArray<TextFolder::Origin> origins;
    };

    TextCopy() = default;
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;

    /// Copies every line of `source` (none copies nothing), folded by `textFolder`, joined by
    /// speech where `joinLines`. False when memory ran out or the copy would pass 4 GB; the
    /// copy is empty then.
    bool build(const PlayElement* source, const TextFolder& textFolder, bool joinLines);
    /// Copies the lines of `speech` alone, as build lays them (the only speech, index 0).
    bool buildSpeech(const SpeechElement* speech, const TextFolder& textFolder, bool joinLines);
    bool built() const { return isBuilt; }
    /// Whether every line text of `play` is ASCII: folded, such text changes only in case,
    /// which the matchers of folded strings take in their stride, so it needs no copy unless
    /// its lines are joined.
    static bool asciiOnly(const PlayElement* play);
    void clear();
    /// Bytes of the copy and its tables, for the memory figures.
    std::size_t bytes() const;

    /// Calls `found` with each line found by `matcher` in a speech that `filter` accepts (none:
    /// every speech), as a LineHit, in document order, each line once; stops at the first call
    /// that gives false and then gives false. For a copy made by build. Line by line, a line is
    /// found by a match in it; joined, by a match that covers one of its own bytes (the space
    /// after it is none of them), or an empty match that stands in it. With `spans`, each call
    /// finds there the spans of the line's matches in its own text, from the same scan (joined:
    /// the parts of the speech's matches that lie in the line).
    template <typename Found>
    bool forEachHit(const Matcher& matcher, const SpeakerFilter* filter, Scratch& scratch,
                    std::vector<MatchSpan>* spans, Found&& found) const {
        LineHit hit{};
        return eachFound(matcher, filter, scratch, spans,
                         [&](std::uint32_t speech, std::uint32_t line) {
                             place(speech, line, hit);
                             return found(static_cast<const LineHit&>(hit));
                         });
    }

    /// The same search without a copy of the play: each accepted speech copied in turn into
    /// `speechCopy` and searched there. The search of a play whose copy could not be had, and
    /// the reference the copy is tested against; a speech that cannot be copied is passed over.
    template <typename Found>
    static bool walk(const PlayElement* play, const TextFolder& folder, bool joined,
                     const Matcher& matcher, const SpeakerFilter* filter, TextCopy& speechCopy,
                     Scratch& scratch, std::vector<MatchSpan>* spans, Found&& found);

private:
    /// Where the next match is looked for, the last match's line and speech (hits come in
    /// order), the last speech that the filter was asked about, and what the scan of the last
    /// unit found past it: the next match, or that there is none.
    struct Cursor {
        std::uint32_t from;
        std::uint32_t line;
        std::uint32_t speech;
        std::uint32_t checkedPlusOne;  ///< 0: no speech asked about yet
        bool accepted;
        enum class Ahead : unsigned char { nothing, match, none } ahead;
        Scratch::Match aheadMatch;
    };

    template <typename Found>
    class Walk;

    /// Calls `emit` with the speech and the line in it of each found line, its spans made
    /// first where asked.
    template <typename Emit>
    bool eachFound(const Matcher& matcher, const SpeakerFilter* filter, Scratch& scratch,
                   std::vector<MatchSpan>* spans, Emit&& emit) const {
        Cursor cursor{};
        std::uint32_t speech = 0;
        while (nextUnit(matcher, filter, cursor, scratch, spans != nullptr, speech)) {
            const std::uint32_t first = speechFirstLines[speech];
            for (const Scratch::FoundAt& at : scratch.lines) {
                if (spans != nullptr && !lineSpans(speech, at, scratch, *spans)) spans->clear();
                if (!emit(speech, at.line - first)) return false;
            }
        }
        return true;
    }

    bool startSpeech(const SpeechElement* speech);
    bool copyLine(const LineElement* line);
    /// The space after a joined speech's last line becomes its end.
    void closeSpeech();
    /// The next unit that holds a match, in a speech the filter accepts: its matches (line by
    /// line only the first unless `allMatches`) and the lines they find go into `scratch`.
    bool nextUnit(const Matcher& matcher, const SpeakerFilter* filter, Cursor& cursor,
                  Scratch& scratch, bool allMatches, std::uint32_t& speech) const;
    /// The next match from the cursor on; false when there is none.
    bool nextMatch(const Matcher& matcher, Cursor& cursor, Scratch::Match& match) const;
    /// The lines of `speech` that the matches in `scratch` find, joined.
    void joinedLines(std::uint32_t speech, Scratch& scratch) const;
    /// The spans of a found line in its own text; false when memory ran out.
    bool lineSpans(std::uint32_t speech, const Scratch::FoundAt& at, Scratch& scratch,
                   std::vector<MatchSpan>& spans) const;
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
    class Filling;
};

/// The walk's visitor: copies each accepted speech and hands on the lines found in it.
template <typename Found>
class TextCopy::Walk : public PlayWalk::Place {
public:
    Walk(const TextFolder& folder, bool joined, const Matcher& matcher, const SpeakerFilter* filter,
         TextCopy& speechCopy, Scratch& scratch, std::vector<MatchSpan>* spans, Found& found)
        : folder(folder),
          joined(joined),
          matcher(matcher),
          filter(filter),
          speechCopy(speechCopy),
          scratch(scratch),
          spans(spans),
          found(found) {}

    PlayWalk::Step speech(int index, const SpeechElement* speech) {
        if (speech == nullptr || (filter != nullptr && !filter->accepts(speech)))
            return PlayWalk::Step::past;
        if (!speechCopy.buildSpeech(speech, folder, joined)) return PlayWalk::Step::past;
        hit.speech = speech;
        hit.speechIndex = index;
        const bool whole = speechCopy.eachFound(matcher, nullptr, scratch, spans,
                                                [&](std::uint32_t /*speech*/, std::uint32_t line) {
                                                    hit.lineIndex = static_cast<int>(line);
                                                    hit.line = speech->repeatedAt(hit.lineIndex);
                                                    return found(static_cast<const LineHit&>(hit));
                                                });
        return whole ? PlayWalk::Step::past : PlayWalk::Step::stop;
    }
    PlayWalk::Step line(int /*index*/, const LineElement* /*line*/) { return PlayWalk::Step::past; }

private:
    const TextFolder& folder;
    bool joined;
    const Matcher& matcher;
    const SpeakerFilter* filter;
    TextCopy& speechCopy;
    Scratch& scratch;
    std::vector<MatchSpan>* spans;
    Found& found;
};

template <typename Found>
bool TextCopy::walk(const PlayElement* play, const TextFolder& folder, bool joined,
                    const Matcher& matcher, const SpeakerFilter* filter, TextCopy& speechCopy,
                    Scratch& scratch, std::vector<MatchSpan>* spans, Found&& found) {
    Walk<Found> visitor(folder, joined, matcher, filter, speechCopy, scratch, spans, found);
    return PlayWalk::run(play, visitor);
}

#endif
