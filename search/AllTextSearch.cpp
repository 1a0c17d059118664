// AllTextSearch: the tree and its side elements walked together, in document order.
#include "search/AllTextSearch.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "plays/ActElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"
#include "plays/StageDirectionElement.h"
#include "search/LineMap.h"

namespace {

// Sorts side elements into two kinds by tag name: an element that fails this test is cast to
// SceneElement by searchPlaced and scene, so a third kind of side element would need its own test
// first.
bool isStageDirection(const BoundElement* element) {
    return std::strcmp(element->elementName(), StageDirectionElement::tagName()) == 0;
}

// Compares nothing but the parent, so that sidesOf can find all the sides of one parent as one
// run. std::less gives a total order even for pointers into unrelated objects, which a plain <
// does not promise.
bool byParentOnly(const DocumentContext::SideElement& a, const DocumentContext::SideElement& b) {
    return std::less<const BoundElement*>()(a.element->parentElement(), b.element->parentElement());
}

}  // namespace

// Sets byParent, which sidesOf reads, so it has to run before any walk. A slot of 0 or more keeps
// its plan between searches and must therefore stay with one play. A negative slot starts from an
// empty plan each time.
AllTextSearch::Plan& AllTextSearch::planFor(const PlayElement* play, int slot) {
    Plan* plan = &scratchPlan;
    if (slot >= 0) {
        const auto index = static_cast<std::size_t>(slot);
        // Growing may move the plans, which is why byParent is set again on each call and a Plan
        // reference must not be kept past the next one.
        if (plans.size() <= index) plans.resize(index + 1);
        plan = &plans[index];
    } else {
        scratchPlan = Plan();
    }
    if (!plan->sorted) {
        const DocumentContext& context = play->documentContext();
        plan->byParent.assign(context.sideElements(), context.sideElements() + context.sideCount());
        // Stable: the sides of one parent stay in the order of their start tags.
        std::stable_sort(plan->byParent.begin(), plan->byParent.end(), byParentOnly);
        plan->sorted = true;
    }
    byParent = &plan->byParent;
    return *plan;
}

// Merges two ordered streams: line hits from the map, and the side elements listed in visits.
// Before a line hit goes to the sink, the side elements with a smaller key are searched. Returns
// false once the sink or the map's walk stops, and true when there is nothing to search with.
bool AllTextSearch::search(const PlayElement* play, int slot, const LineMap* map,
                           const Sink& sink) {
    if (play == nullptr || matcher == nullptr) return true;
    Plan& plan = planFor(play, slot);
    // The map holds the lines as they lie: a folded or joined search walks the tree instead.
    if (map == nullptr || !map->built() || folder.folds() || joined) return searchTree(play, sink);
    if (!plan.placedReady) {
        place(play, plan);
        plan.placedReady = true;
    }
    const std::vector<Placed>& items = plan.placed;
    // The stage directions that hold a match, from one scan of their texts, and every passage.
    visits.clear();
    // The joined texts are scanned once just to pick candidates. stageDirection searches each
    // candidate again on its own text, so a match that runs over a separator is not reported from
    // here.
    const std::string& texts = plan.directionText;
    const char* textBegin = texts.data();
    const char* textEnd = textBegin + texts.size();
    std::size_t passage = 0;
    const char* from = textBegin;
    const char* matchBegin = nullptr;
    const char* matchEnd = nullptr;
    // With an active filter stageDirection turns down every direction anyway, so the scan is left
    // out.
    const bool directionsSearched = filter == nullptr || !filter->active();
    while (directionsSearched && from < textEnd &&
           matcher->find(textBegin, textEnd, from, matchBegin, matchEnd) && matchBegin < textEnd) {
        const auto offset = static_cast<std::uint32_t>(matchBegin - textBegin);
        // Finds the last text that starts at or before the match. With starts 0, 10 and 25, offset
        // 12 gives upper_bound index 2, less one is 1: the text that begins at 10.
        const auto at =
            std::upper_bound(plan.directionStarts.begin(), plan.directionStarts.end(), offset) -
            plan.directionStarts.begin() - 1;
        const std::uint32_t item = plan.directions[static_cast<std::size_t>(at)];
        // Passages are put in whether they match or not, because visiting them is what hands out
        // their numbers. Both lists hold ascending indices into placed, so visits comes out in
        // document order too.
        for (; passage < plan.passages.size() && plan.passages[passage] < item; ++passage)
            visits.push_back(plan.passages[passage]);
        visits.push_back(item);
        // On after this text: it is found once.
        const std::size_t next = static_cast<std::size_t>(at) + 1;
        from =
            next < plan.directionStarts.size() ? textBegin + plan.directionStarts[next] : textEnd;
    }
    for (; passage < plan.passages.size(); ++passage) visits.push_back(plan.passages[passage]);
    std::size_t next = 0;
    // Place for passages directly under the play, outside any act. The -2 in current below equals
    // no act index, so the first item inside an act sets current up.
    ActPlace actZero{nullptr, -1, 0};
    ActPlace current{nullptr, -2, 0};
    // The side elements that stand before `key`, each in its place.
    const auto before = [&](const std::int32_t* key) {
        for (; next < visits.size() &&
               std::lexicographical_compare(items[visits[next]].key, items[visits[next]].key + 4,
                                            key, key + 4);
             ++next) {
            const Placed& item = items[visits[next]];
            ActPlace* act = &actZero;
            // An odd first key means the item lies inside an act. Items come act by act, so
            // current is renewed just when the act changes and its passage count runs on between
            // items of the same act.
            if (item.key[0] % 2 != 0) {
                if (current.index != item.hit.actIndex)
                    current = {item.hit.act, item.hit.actIndex, item.hit.act->repeatedCount()};
                act = &current;
            }
            if (!searchPlaced(item, *act, sink)) return false;
        }
        return true;
    };
    bool stopped = false;
    const bool whole = map->forEachHit(
        *matcher, filter,
        [&](const LineHit& found) {
            const std::int32_t key[4] = {2 * found.actIndex + 1, 2 * found.sceneIndex + 1,
                                         2 * found.speechIndex + 1, 2 * found.lineIndex + 1};
            // What stands before the hit is searched first; its spans must outlast that.
            const bool pending =
                next < visits.size() &&
                std::lexicographical_compare(items[visits[next]].key, items[visits[next]].key + 4,
                                             key, key + 4);
            if (pending && spans != nullptr) heldSpans = *spans;
            if (pending && !before(key)) {
                stopped = true;
                return false;
            }
            if (pending && spans != nullptr) *spans = heldSpans;
            LineHit hit = found;
            hit.stage = false;
            hit.inScene = 0;  // counted where a report asks for it
            if (!sink.call(sink.target, hit)) {
                stopped = true;
                return false;
            }
            return true;
        },
        spans);
    if (stopped || !whole) return false;
    // Greater than any item's key, so this last call searches all the side elements left after the
    // final line hit.
    const std::int32_t end[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    return before(end);
}

// Gives each side element a four-part key (act, scene, speech, line) and the hit that would report
// it, then sorts by key. Only sides of the play, its acts, their scenes and those scenes' speeches
// are entered. What lies inside a passage is found by scene() when the passage is visited.
void AllTextSearch::place(const PlayElement* play, Plan& plan) const {
    std::vector<Placed>& placed = plan.placed;
    placed.clear();
    const auto add = [&](const DocumentContext::SideElement& side, std::int32_t a, std::int32_t s,
                         std::int32_t p, std::int32_t l, const LineHit& hit) {
        placed.push_back({{a, s, p, l}, side.element, hit});
    };
    std::uint32_t side = 0;
    std::uint32_t end = 0;
    sidesOf(play, side, end);
    // A side at position 1 of the play gets {2, 0, 0, 0}, between everything in act 0 (first key
    // 1) and everything in act 1 (first key 3).
    for (; side < end; ++side) add((*byParent)[side], 2 * (*byParent)[side].position, 0, 0, 0, {});
    for (std::int32_t a = 0; a < play->repeatedCount(); ++a) {
        const ActElement* act = play->repeatedAt(a);
        if (act == nullptr) continue;
        LineHit hit{};
        hit.act = act;
        hit.actIndex = a;
        sidesOf(act, side, end);
        for (; side < end; ++side)
            add((*byParent)[side], 2 * a + 1, 2 * (*byParent)[side].position, 0, 0, hit);
        for (std::int32_t s = 0; s < act->repeatedCount(); ++s) {
            const SceneElement* own = act->repeatedAt(s);
            if (own == nullptr) continue;
            hit.scene = own;
            hit.sceneIndex = s;
            std::uint32_t sceneSide = 0;
            std::uint32_t sceneEnd = 0;
            sidesOf(own, sceneSide, sceneEnd);
            int linesBefore = 0;
            const std::int32_t speeches = own->repeatedCount();
            // Runs one step past the last speech, so that sides standing after it are placed as
            // well.
            for (std::int32_t p = 0; p <= speeches; ++p) {
                for (; sceneSide < sceneEnd && (*byParent)[sceneSide].position <= p; ++sceneSide) {
                    // It follows the end of the speech before it.
                    hit.speech = p > 0 ? own->repeatedAt(p - 1) : nullptr;
                    hit.speechIndex = p - 1;
                    hit.lineIndex = hit.speech != nullptr ? hit.speech->repeatedCount() - 1 : -1;
                    hit.inScene = linesBefore;
                    add((*byParent)[sceneSide], 2 * a + 1, 2 * s + 1, 2 * p, 0, hit);
                }
                if (p == speeches) break;
                const SpeechElement* speech = own->repeatedAt(p);
                if (speech == nullptr) continue;
                std::uint32_t speechSide = 0;
                std::uint32_t speechEnd = 0;
                sidesOf(speech, speechSide, speechEnd);
                for (; speechSide < speechEnd; ++speechSide) {
                    const std::int32_t k = (*byParent)[speechSide].position;
                    hit.speech = speech;
                    hit.speechIndex = p;
                    hit.lineIndex = k - 1;
                    // A direction carries the number of the line before it. After a speech of 4
                    // lines, a direction at position 2 of the next speech gets 4 + 2 = 6, the
                    // number of that speech's second line.
                    hit.inScene = linesBefore + k;
                    add((*byParent)[speechSide], 2 * a + 1, 2 * s + 1, 2 * p + 1, 2 * k, hit);
                }
                linesBefore += speech->repeatedCount();
            }
        }
    }
    // The play's own sides were added ahead of all acts, so sorting is needed. It must be stable,
    // since two sides at the same spot share a key and have to keep their order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) {
        return std::lexicographical_compare(x.key, x.key + 4, y.key, y.key + 4);
    });
    plan.passages.clear();
    plan.directions.clear();
    plan.directionStarts.clear();
    plan.directionText.clear();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        if (!isStageDirection(placed[i].element)) {
            plan.passages.push_back(index);
            continue;
        }
        const char* text = placed[i].element->text();
        // Texts past 4 GB in one play are searched as passages are, on their own.
        if (plan.directionText.size() > UINT32_MAX / 2) {
            plan.passages.push_back(index);
            continue;
        }
        plan.directions.push_back(index);
        // A start fits in 32 bits, because a direction that finds the joined text already longer
        // than UINT32_MAX / 2 goes to the passages instead.
        plan.directionStarts.push_back(static_cast<std::uint32_t>(plan.directionText.size()));
        if (text != nullptr) plan.directionText += text;
        // Ends each text, so neighbours do not run together, and gives even a null or empty text
        // one byte, so no two directions share a start.
        plan.directionText += '\0';
    }
}

// Goes by the element itself, not by the list it came from, since an overflowing direction may be
// listed among the passages. The hit is copied because stageDirection writes to it and the plan is
// kept for later searches.
bool AllTextSearch::searchPlaced(const Placed& placed, ActPlace& act, const Sink& sink) {
    if (isStageDirection(placed.element)) {
        LineHit hit = placed.hit;
        return stageDirection(placed.element, hit, sink);
    }
    return passage(static_cast<const SceneElement*>(placed.element), act, sink);
}

// Does the whole search without the map, visiting sides and scenes in document order as it goes.
// It needs only the sorted byParent, not the placed items.
bool AllTextSearch::searchTree(const PlayElement* play, const Sink& sink) {
    ActPlace actZero{nullptr, -1, 0};
    std::uint32_t side = 0;
    std::uint32_t sidesEnd = 0;
    sidesOf(play, side, sidesEnd);
    const std::int32_t acts = play->repeatedCount();
    // The loop has no end test of its own: the step where a equals acts still searches the sides
    // after the last act, then breaks.
    for (std::int32_t a = 0;; ++a) {
        for (; side < sidesEnd && (*byParent)[side].position <= a; ++side) {
            if (!passage(static_cast<const SceneElement*>((*byParent)[side].element), actZero,
                         sink))
                return false;
        }
        if (a == acts) break;
        const ActElement* act = play->repeatedAt(a);
        if (act == nullptr) continue;
        // Passages are numbered after the act's own scenes: in an act of 3 scenes the first
        // passage gets index 3.
        ActPlace place{act, a, act->repeatedCount()};
        std::uint32_t actSide = 0;
        std::uint32_t actSidesEnd = 0;
        sidesOf(act, actSide, actSidesEnd);
        const std::int32_t scenes = act->repeatedCount();
        for (std::int32_t s = 0;; ++s) {
            for (; actSide < actSidesEnd && (*byParent)[actSide].position <= s; ++actSide) {
                const auto* made = static_cast<const SceneElement*>((*byParent)[actSide].element);
                if (!passage(made, place, sink)) return false;
            }
            if (s == scenes) break;
            const SceneElement* own = act->repeatedAt(s);
            if (own != nullptr && !scene(own, s, place, sink)) return false;
        }
    }
    return true;
}

// Gives the half-open range of a parent's sides in byParent. A parent without sides gets first
// equal to end, so callers' loops do nothing. The binary search must use the same std::less order
// as byParentOnly.
void AllTextSearch::sidesOf(const BoundElement* parent, std::uint32_t& first,
                            std::uint32_t& end) const {
    const DocumentContext::SideElement* begin = byParent->data();
    const DocumentContext::SideElement* stop = begin + byParent->size();
    const auto less = std::less<const BoundElement*>();
    const DocumentContext::SideElement* low =
        std::lower_bound(begin, stop, parent,
                         [&](const DocumentContext::SideElement& side, const BoundElement* key) {
                             return less(side.element->parentElement(), key);
                         });
    const DocumentContext::SideElement* high = low;
    while (high != stop && high->element->parentElement() == parent) ++high;
    first = static_cast<std::uint32_t>(low - begin);
    end = static_cast<std::uint32_t>(high - begin);
}

// Looks at speeches and at directions directly inside; scenes nested in it do not count.
bool AllTextSearch::holdsText(const SceneElement* made) const {
    if (made->repeatedCount() > 0) return true;
    std::uint32_t side = 0;
    std::uint32_t end = 0;
    sidesOf(made, side, end);
    for (; side < end; ++side) {
        if (isStageDirection((*byParent)[side].element)) return true;
    }
    return false;
}

// The number is taken before the search goes in, and act is shared with nested scenes, so an outer
// passage numbered 3 has its first numbered inner one at 4.
bool AllTextSearch::passage(const SceneElement* made, ActPlace& act, const Sink& sink) {
    // An induction made of scenes alone takes no number: its scenes do.
    const int index = holdsText(made) ? act.passages++ : -1;
    return scene(made, index, act, sink);
}

// Walks speeches and sides together. It calls passage() for a nested scene, which calls back here,
// but hit and linesBefore are local, so the inner scene counts its lines from zero.
bool AllTextSearch::scene(const SceneElement* own, int index, ActPlace& act, const Sink& sink) {
    LineHit hit{};
    hit.act = act.act;
    hit.actIndex = act.index;
    hit.scene = own;
    hit.sceneIndex = index;
    int linesBefore = 0;
    std::uint32_t side = 0;
    std::uint32_t sidesEnd = 0;
    sidesOf(own, side, sidesEnd);
    const std::int32_t speeches = own->repeatedCount();
    for (std::int32_t p = 0;; ++p) {
        for (; side < sidesEnd && (*byParent)[side].position <= p; ++side) {
            const BoundElement* element = (*byParent)[side].element;
            if (!isStageDirection(element)) {
                // A scene inside this one (an induction's): a scene of the same act.
                if (!passage(static_cast<const SceneElement*>(element), act, sink)) return false;
                continue;
            }
            // It follows the end of the speech before it.
            hit.speech = p > 0 ? own->repeatedAt(p - 1) : nullptr;
            hit.speechIndex = p - 1;
            hit.lineIndex = hit.speech != nullptr ? hit.speech->repeatedCount() - 1 : -1;
            hit.inScene = linesBefore;
            if (!stageDirection(element, hit, sink)) return false;
        }
        if (p == speeches) break;
        hit.speech = own->repeatedAt(p);
        hit.speechIndex = p;
        // Tells speech() how many lines came before. It reads this on entry and then overwrites it
        // for each hit, so it is set afresh for each speech.
        hit.inScene = linesBefore;
        if (hit.speech == nullptr) continue;
        if (!speech(hit, sink)) return false;
        linesBefore += hit.speech->repeatedCount();
    }
    return true;
}

bool AllTextSearch::speech(LineHit& hit, const Sink& sink) {
    const SpeechElement* own = hit.speech;
    const int linesBefore = hit.inScene;
    std::uint32_t side = 0;
    std::uint32_t sidesEnd = 0;
    sidesOf(own, side, sidesEnd);
    bool stopped = false;
    // The stage directions that stand before line `line` (all of them for INT_MAX).
    const auto directionsBefore = [&](int line) {
        for (; side < sidesEnd && (*byParent)[side].position <= line; ++side) {
            const int position = (*byParent)[side].position;
            hit.lineIndex = position - 1;
            hit.inScene = linesBefore + position;
            if (!stageDirection((*byParent)[side].element, hit, sink)) return false;
        }
        return true;
    };
    const bool accepted = filter == nullptr || filter->accepts(own);
    if (accepted && own->repeatedCount() > 0 && scratch.buildSpeech(own, folder, joined)) {
        scratch.forEachLine(*matcher, copyScratch, spans, [&](int line) {
            if (!directionsBefore(line)) {
                stopped = true;
                return false;
            }
            hit.stage = false;
            hit.line = own->repeatedAt(line);
            hit.lineIndex = line;
            hit.inScene = linesBefore + line + 1;
            if (hit.line != nullptr && !sink.call(sink.target, hit)) {
                stopped = true;
                return false;
            }
            return true;
        });
    }
    // Also reached when the filter turns the speech down or it has no lines, so its directions
    // still get their turn.
    return !stopped && directionsBefore(INT_MAX);
}

// Reports a direction at most once, however many matches it holds; the others only add spans.
// False means that the sink asked to stop, while no match returns true.
bool AllTextSearch::stageDirection(const BoundElement* direction, LineHit& hit, const Sink& sink) {
    // Nobody speaks it, so a search for some speakers' lines never finds it.
    if (filter != nullptr && filter->active()) return true;
    const char* text = direction->text();
    if (text == nullptr) return true;
    const std::size_t size = std::strlen(text);
    if (size < matcher->shortest()) return true;
    // As it lies, or folded with where each byte came from, to take the spans back to it.
    const char* searched = text;
    std::size_t searchedSize = size;
    const bool folds = folder.folds();
    if (folds) {
        folded.clear();
        origins.clear();
        if (!folder.fold(text, size, folded, &origins)) return true;
        searched = folded.size() > 0 ? folded.data() : "";
        searchedSize = folded.size();
    }
    const char* end = searched + searchedSize;
    const char* matchBegin = nullptr;
    const char* matchEnd = nullptr;
    const bool any = matcher->find(searched, end, searched, matchBegin, matchEnd);
    if (any && spans != nullptr) {
        spans->clear();
        for (bool more = true; more;) {
            auto b = static_cast<std::size_t>(matchBegin - searched);
            auto e = static_cast<std::size_t>(matchEnd - searched);
            if (folds) {
                b = b < origins.size() ? origins[b].begin : size;
                e = e > b && e <= origins.size() ? origins[e - 1].end : b;
            }
            // A match that would start inside the span before it is left out, so each span kept
            // starts at or after the end of the last.
            if (spans->empty() || b >= spans->back().end) spans->push_back({b, e});
            // An empty match moves on by one byte, or the same one would be found forever. At the
            // very end this passes end and the loop stops.
            const char* from = matchEnd > matchBegin ? matchEnd : matchBegin + 1;
            more = from <= end && matcher->find(searched, end, from, matchBegin, matchEnd);
        }
    }
    if (!any) return true;
    // The caller goes on using hit, so line is put back and stage cleared after the sink has seen
    // the direction.
    const BoundElement* line = hit.line;
    hit.stage = true;
    hit.line = direction;
    const bool more = sink.call(sink.target, hit);
    hit.stage = false;
    hit.line = line;
    return more;
}

// Works out the number that map hits leave at 0. With speeches of 4 and 6 lines, line index 2 of
// the second gives 2 + 1 + 4 = 7, as the tree walk would. For a direction 0 is a real answer,
// before the first line, so it is returned as it is.
int AllTextSearch::lineInScene(const LineHit& hit) {
    if (hit.inScene > 0 || hit.stage || hit.scene == nullptr) return hit.inScene;
    int lines = hit.lineIndex + 1;
    for (std::int32_t p = 0; p < hit.speechIndex; ++p) {
        const SpeechElement* before = hit.scene->repeatedAt(p);
        if (before != nullptr) lines += before->repeatedCount();
    }
    return lines;
}
