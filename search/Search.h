// Search: one search string, made ready once under the run's matching options.
#ifndef PLAYSEARCH_SEARCH_SEARCH_H
#define PLAYSEARCH_SEARCH_SEARCH_H

#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "search/FoundLine.h"
#include "search/LineMap.h"
#include "search/MatchOptions.h"
#include "search/MatchSpan.h"
#include "search/Matcher.h"
#include "search/SpeakerFilter.h"
#include "search/TextCopy.h"
#include "search/TextFolder.h"

class PlayElement;

/// Everything a search string needs before the first line is read: its pattern compiled and
/// checked, the matcher chosen, the needle folded as the options say. It then searches one
/// play after another in whatever form the play's texts can be had (its map, a folded or
/// joined copy, or the tree itself, walked), chooses among them, and hands out each found line
/// with the spans of its matches and the range of its context, all from the one scan. Every
/// matching option meets the search here and nowhere else.
class Search {
public:
    /// A play's texts as the session has them: its map and its copy where they were made, and
    /// whether the play, all ASCII, is searched in its map although the options fold.
    struct PlayTexts {
        const PlayElement* play;
        const LineMap* map;    ///< none, or not built: no map
        const TextCopy* copy;  ///< none, or not built: no copy
        bool inPlace;
    };

    /// The search for the `length` bytes of `string` under `options`. None for a regular
    /// expression that does not compile, with the engine's reason in `error`, and for lack of
    /// memory, `error` empty. The empty string and one that holds a zero byte (no text of a
    /// document holds one) make a search that finds nothing, and so does a string that folds
    /// to nothing (marks alone, with -a).
    static std::unique_ptr<Search> create(const char* string, std::size_t length,
                                          const MatchOptions& options, std::string& error);

    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    /// Whether this is the search of those bytes.
    bool isOf(const char* bytes, std::size_t length) const {
        return string.size() == length && string.compare(0, length, bytes, length) == 0;
    }
    /// Whether some line may be found at all.
    bool findsAnything() const { return matcher != nullptr; }
    /// Whether its plays are best searched in copies of their texts (folded or joined).
    bool wantsCopies() const { return findsAnything() && options.needsCopy(); }
    /// Whether `play`, searched under `options`, needs no copy for folding: all ASCII, with
    /// lines not joined.
    static bool searchedInPlace(const MatchOptions& options, const PlayElement* play);

    /// What each found line carries: the spans of its matches where `spans`, and where
    /// `context` is 0 or more, the range of that many lines around it.
    void setReport(bool spans, int context) {
        wantSpans = spans;
        contextLines = context;
    }

    /// Calls `found` with each line of `texts.play` found in a speech that `filter` accepts
    /// (none: every speech), in document order, as a FoundLine whose hit, play, spans and
    /// context are filled (the caller numbers it); stops at the first call that gives false and
    /// then gives false.
    template <typename Found>
    bool searchPlay(const PlayTexts& texts, const SpeakerFilter* filter, Found&& found);

private:
    explicit Search(const MatchOptions& options)
        : options(options), folder(options.ignoreCase, options.ignoreAccents) {}

    /// Fills in the spans and the context of a found line.
    FoundLine foundLine(const PlayElement* play, const LineHit& hit) const;

    std::string string;
    MatchOptions options;
    TextFolder folder;
    std::unique_ptr<Matcher> matcher;  ///< none: nothing can be found
    bool wantSpans = false;
    int contextLines = -1;
    std::vector<MatchSpan> spans;  ///< The found line's, while it is handed out.
    TextCopy speechCopy;           ///< One speech at a time, for the walk of a play without copy.
    TextCopy::Scratch scratch;
};

template <typename Found>
bool Search::searchPlay(const PlayTexts& texts, const SpeakerFilter* filter, Found&& found) {
    if (matcher == nullptr || texts.play == nullptr) return true;
    std::vector<MatchSpan>* wanted = wantSpans ? &spans : nullptr;
    const auto hand = [&](const LineHit& hit) { return found(foundLine(texts.play, hit)); };
    const bool mapped = texts.map != nullptr && texts.map->built();
    if (!options.needsCopy()) {
        return mapped ? texts.map->forEachHit(*matcher, filter, hand, wanted)
                      : LineMap::walk(texts.play, *matcher, filter, hand, wanted);
    }
    if (texts.copy != nullptr && texts.copy->built())
        return texts.copy->forEachHit(*matcher, filter, scratch, wanted, hand);
    // Folded, a play all in ASCII changes only in case, which the matcher of a folded string
    // allows for: it is searched where it lies.
    if (texts.inPlace && mapped) return texts.map->forEachHit(*matcher, filter, hand, wanted);
    return TextCopy::walk(texts.play, folder, options.acrossLines, *matcher, filter, speechCopy,
                          scratch, wanted, hand);
}

#endif
