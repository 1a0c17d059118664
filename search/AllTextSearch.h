// AllTextSearch: every text of a play in document order: lines, passages and stage directions.
#ifndef PLAYSEARCH_SEARCH_ALLTEXTSEARCH_H
#define PLAYSEARCH_SEARCH_ALLTEXTSEARCH_H

#include <cstdint>

#include "binding/DocumentContext.h"
#include "search/HeapArray.h"
#include "search/LineHit.h"
#include "search/Matcher.h"
#include "search/SpeakerFilter.h"
#include "search/TextCopy.h"
#include "search/TextFolder.h"

class BoundElement;
class PlayElement;
class SceneElement;
class SpeechElement;

/// The search of a play bound with all its text (DocumentBuilder::bindAllText): the lines of
/// its scenes, of the scenes its prologues, epilogues and inductions were made as, and its stage
/// directions, each found line handed on as a LineHit in document order, with its place counted
/// as LineHit says (`inScene` too).
///
/// Numbering, so that no number of a search without all text changes: the passages of an act
/// (a prologue, an epilogue) are scenes numbered after the act's own scenes, in document order;
/// those at play level are the scenes of act 0, numbered from 1. An induction made of scenes is
/// no scene itself: its scenes are numbered in its place. A stage direction is found as a line
/// of its own, which a speaker filter never accepts.
///
/// Each speech is copied as the options lay it (TextCopy::buildSpeech into a scratch copy) and
/// searched there, each stage direction on its own. Not thread-safe: the scratch copies and the
/// table of side elements are the search's own.
class AllTextSearch {
public:
    /// `folder` and `joined` lay the texts as TextCopy does; `filter` may be none.
    AllTextSearch(const TextFolder& folder, bool joined, const Matcher& matcher,
                  const SpeakerFilter* filter)
        : folder(folder), joined(joined), matcher(matcher), filter(filter) {}

    AllTextSearch(const AllTextSearch&) = delete;
    AllTextSearch& operator=(const AllTextSearch&) = delete;

    /// Calls `found` with each line of `play` (none searches nothing) that the matcher finds,
    /// once a line (`found` is called as const); stops at the first call that gives false and then
    /// gives false. A speech that cannot be copied for lack of memory is passed over.
    template <typename Found>
    bool run(const PlayElement* play, const Found& found) {
        const auto call = [](const void* target, const LineHit& hit) {
            return (*static_cast<const Found*>(target))(hit);
        };
        return search(play, Sink{&found, call});
    }

    /// The number of a found line within its scene (LineHit::inScene), counted from the scene's
    /// speeches when the search did not count it.
    static int lineInScene(const LineHit& hit);

private:
    struct Sink {
        const void* target;
        bool (*call)(const void*, const LineHit&);
    };
    /// The place being walked: the act's number, and the counter of its passage scenes.
    struct ActPlace {
        const ActElement* act;
        int index;
        int passages;  ///< scenes numbered so far, the act's own included
    };

    bool search(const PlayElement* play, const Sink& sink);
    /// The side elements of `parent`, as a range of `byParent`.
    void sidesOf(const BoundElement* parent, std::uint32_t& first, std::uint32_t& end) const;
    bool passage(const SceneElement* scene, ActPlace& act, const Sink& sink);
    bool scene(const SceneElement* scene, int index, ActPlace& act, const Sink& sink);
    bool speech(LineHit& hit, const Sink& sink);
    bool stageDirection(const BoundElement* direction, LineHit& hit, const Sink& sink);
    /// Whether a scene made of a passage holds anything of its own to be numbered for.
    bool holdsText(const SceneElement* scene) const;

    const TextFolder& folder;
    const bool joined;
    const Matcher& matcher;
    const SpeakerFilter* filter;
    TextCopy scratch;           ///< The speech being searched.
    TextCopy directionScratch;  ///< The stage direction being searched.
    /// The play's side elements ordered by parent, then as they came.
    HeapArray<DocumentContext::SideElement> byParent;
};

#endif
