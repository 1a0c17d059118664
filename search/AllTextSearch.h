// AllTextSearch: every text of a play in document order: lines, passages and stage directions.
#ifndef PLAYSEARCH_SEARCH_ALLTEXTSEARCH_H
#define PLAYSEARCH_SEARCH_ALLTEXTSEARCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "binding/DocumentContext.h"
#include "search/HeapArray.h"
#include "search/LineHit.h"
#include "search/MatchSpan.h"
#include "search/Matcher.h"
#include "search/SpeakerFilter.h"
#include "search/TextCopy.h"
#include "search/TextFolder.h"

class BoundElement;
class LineMap;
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
/// With a map of the play's tree (LineMap) and texts searched as they lie (no folding, no joined
/// lines), the tree's lines are scanned through the map, and only what stands beside the tree is
/// searched on its own, each found line handed on in its place among the map's; the places of
/// the side elements in the tree are found once a play (slot) and kept for the next searches.
/// Otherwise each speech is copied as the options lay it (TextCopy::buildSpeech into a scratch
/// copy) and searched there, each stage direction on its own. Not thread-safe: the scratch
/// copies and the tables are the search's own.
class AllTextSearch {
public:
    /// `folder` and `joined` lay the texts as TextCopy does; `filter` may be none.
    AllTextSearch(const TextFolder& folder, bool joined, const SpeakerFilter* filter)
        : folder(folder), joined(joined), filter(filter) {}

    AllTextSearch(const AllTextSearch&) = delete;
    AllTextSearch& operator=(const AllTextSearch&) = delete;

    /// Calls `found` with each line of `play` (none searches nothing) that the matcher finds,
    /// once a line (`found` is called as const); stops at the first call that gives false and then
    /// gives false. A speech that cannot be copied for lack of memory is passed over. `map`,
    /// when built, maps `play`'s tree, which is the play of `slot` (0 or more) in every search of
    /// this object; none searches without one.
    /// Each line is found by `given`; with `wanted`, each call finds there the spans of the
    /// line's matches in its own text.
    template <typename Found>
    bool run(const PlayElement* play, int slot, const LineMap* map, const Matcher& given,
             std::vector<MatchSpan>* wanted, const Found& found) {
        const auto call = [](const void* target, const LineHit& hit) {
            return (*static_cast<const Found*>(target))(hit);
        };
        matcher = &given;
        spans = wanted;
        return search(play, slot, map, Sink{&found, call});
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

    /// A side element standing in the tree, with the place it stands in: its key orders it among
    /// the tree's lines, (act, scene, speech, line) each 2i+1 inside the i-th and 2i before it.
    struct Placed {
        std::int32_t key[4];
        const BoundElement* element;
        LineHit hit;  ///< the place a stage direction takes, or the act of a passage
    };

    /// What the search keeps of a slot's play: its side elements ordered by parent, then as they
    /// came, and, once worked out, their places in the tree.
    struct Plan {
        std::vector<DocumentContext::SideElement> byParent;
        std::vector<Placed> placed;
        /// The placed passages (every search goes into them), by index in `placed`.
        std::vector<std::uint32_t> passages;
        /// The texts of the placed stage directions back to back, each ended by a zero byte, so
        /// that a search scans them in one pass; with the index in `placed` and the offset of
        /// each, ascending.
        std::string directionText;
        std::vector<std::uint32_t> directions;
        std::vector<std::uint32_t> directionStarts;
        bool sorted = false;
        bool placedReady = false;
    };

    bool search(const PlayElement* play, int slot, const LineMap* map, const Sink& sink);
    /// The tree walked as a whole, with its side elements where they stand.
    bool searchTree(const PlayElement* play, const Sink& sink);
    /// The side elements of `play` in the tree, ordered by place, into `placed`.
    void place(const PlayElement* play, Plan& plan) const;
    /// One side element of the tree searched in its place; `act` is the place of its act.
    bool searchPlaced(const Placed& placed, ActPlace& act, const Sink& sink);
    /// The plan of `slot` (below 0: a scratch plan), its side elements sorted; byParent is set.
    Plan& planFor(const PlayElement* play, int slot);
    /// The side elements of `parent`, as a range of `byParent`.
    void sidesOf(const BoundElement* parent, std::uint32_t& first, std::uint32_t& end) const;
    bool passage(const SceneElement* made, ActPlace& act, const Sink& sink);
    bool scene(const SceneElement* own, int index, ActPlace& act, const Sink& sink);
    bool speech(LineHit& hit, const Sink& sink);
    bool stageDirection(const BoundElement* direction, LineHit& hit, const Sink& sink);
    /// Whether a scene made of a passage holds anything of its own to be numbered for.
    bool holdsText(const SceneElement* made) const;

    const TextFolder& folder;
    const bool joined;
    const Matcher* matcher = nullptr;         ///< Of the search under way.
    std::vector<MatchSpan>* spans = nullptr;  ///< Of the search under way; none: not asked.
    TextCopy::Scratch copyScratch;
    std::vector<MatchSpan> heldSpans;  ///< A map hit's, while what stands before it is searched.
    HeapArray<char> folded;  ///< A stage direction folded, with where each byte came from.
    HeapArray<TextFolder::Origin> origins;
    const SpeakerFilter* filter;
    TextCopy scratch;  ///< The speech being searched.
    /// In the search under way, the placed items to visit, by index in `placed`, ascending.
    std::vector<std::uint32_t> visits;
    std::vector<Plan> plans;
    Plan scratchPlan;  ///< For a play searched without a slot.
    /// The side elements of the play being searched, ordered by parent.
    const std::vector<DocumentContext::SideElement>* byParent = nullptr;
};

#endif
