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

namespace {

bool isStageDirection(const BoundElement* element) {
    return std::strcmp(element->elementName(), StageDirectionElement::tagName()) == 0;
}

bool byParentOnly(const DocumentContext::SideElement& a, const DocumentContext::SideElement& b) {
    return std::less<const BoundElement*>()(a.element->parentElement(), b.element->parentElement());
}

}  // namespace

bool AllTextSearch::search(const PlayElement* play, const Sink& sink) {
    if (play == nullptr) return true;
    const DocumentContext& context = play->documentContext();
    byParent.clear();
    if (context.sideCount() > 0 &&
        !byParent.append(context.sideElements(), static_cast<std::size_t>(context.sideCount()))) {
        byParent.clear();  // without memory for the table, the tree alone is searched
    }
    // Stable: the sides of one parent stay in the order of their start tags.
    std::stable_sort(byParent.data(), byParent.data() + byParent.size(), byParentOnly);

    ActPlace actZero{nullptr, -1, 0};
    std::uint32_t side = 0;
    std::uint32_t sidesEnd = 0;
    sidesOf(play, side, sidesEnd);
    const std::int32_t acts = play->repeatedCount();
    for (std::int32_t a = 0;; ++a) {
        for (; side < sidesEnd && byParent[side].position <= a; ++side) {
            if (!passage(static_cast<const SceneElement*>(byParent[side].element), actZero, sink))
                return false;
        }
        if (a == acts) break;
        const ActElement* act = play->repeatedAt(a);
        if (act == nullptr) continue;
        ActPlace place{act, a, act->repeatedCount()};
        std::uint32_t actSide = 0;
        std::uint32_t actSidesEnd = 0;
        sidesOf(act, actSide, actSidesEnd);
        const std::int32_t scenes = act->repeatedCount();
        for (std::int32_t s = 0;; ++s) {
            for (; actSide < actSidesEnd && byParent[actSide].position <= s; ++actSide) {
                const auto* made = static_cast<const SceneElement*>(byParent[actSide].element);
                if (!passage(made, place, sink)) return false;
            }
            if (s == scenes) break;
            const SceneElement* own = act->repeatedAt(s);
            if (own != nullptr && !scene(own, s, place, sink)) return false;
        }
    }
    return true;
}

void AllTextSearch::sidesOf(const BoundElement* parent, std::uint32_t& first,
                            std::uint32_t& end) const {
    const DocumentContext::SideElement* begin = byParent.data();
    const DocumentContext::SideElement* stop = begin + byParent.size();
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

bool AllTextSearch::holdsText(const SceneElement* made) const {
    if (made->repeatedCount() > 0) return true;
    std::uint32_t side = 0;
    std::uint32_t end = 0;
    sidesOf(made, side, end);
    for (; side < end; ++side) {
        if (isStageDirection(byParent[side].element)) return true;
    }
    return false;
}

bool AllTextSearch::passage(const SceneElement* made, ActPlace& act, const Sink& sink) {
    // An induction made of scenes alone takes no number: its scenes do.
    const int index = holdsText(made) ? act.passages++ : -1;
    return scene(made, index, act, sink);
}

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
        for (; side < sidesEnd && byParent[side].position <= p; ++side) {
            const BoundElement* element = byParent[side].element;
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
        for (; side < sidesEnd && byParent[side].position <= line; ++side) {
            const int position = byParent[side].position;
            hit.lineIndex = position - 1;
            hit.inScene = linesBefore + position;
            if (!stageDirection(byParent[side].element, hit, sink)) return false;
        }
        return true;
    };
    const bool accepted = filter == nullptr || filter->accepts(own);
    if (accepted && own->repeatedCount() > 0 && scratch.buildSpeech(own, folder, joined, false)) {
        scratch.forEachLine(matcher, [&](int line) {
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
    return !stopped && directionsBefore(INT_MAX);
}

bool AllTextSearch::stageDirection(const BoundElement* direction, LineHit& hit, const Sink& sink) {
    // Nobody speaks it, so a search for some speakers' lines never finds it.
    if (filter != nullptr && filter->active()) return true;
    if (!directionScratch.buildText(direction, folder, false)) return true;
    bool any = false;
    directionScratch.forEachLine(matcher, [&](int /*line*/) {
        any = true;
        return false;
    });
    if (!any) return true;
    const BoundElement* line = hit.line;
    hit.stage = true;
    hit.line = direction;
    const bool more = sink.call(sink.target, hit);
    hit.stage = false;
    hit.line = line;
    return more;
}

int AllTextSearch::lineInScene(const LineHit& hit) {
    if (hit.inScene > 0 || hit.stage || hit.scene == nullptr) return hit.inScene;
    int lines = hit.lineIndex + 1;
    for (std::int32_t p = 0; p < hit.speechIndex; ++p) {
        const SpeechElement* before = hit.scene->repeatedAt(p);
        if (before != nullptr) lines += before->repeatedCount();
    }
    return lines;
}
