// PlayWalk: the acts, scenes, speeches and lines of one play in document order, by index.
#ifndef PLAYSEARCH_SEARCH_PLAYWALK_H
#define PLAYSEARCH_SEARCH_PLAYWALK_H

#include <cstdint>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"
#include "search/LineHit.h"

/// The one walk of a play's levels. A visitor has four members, `act`, `scene`, `speech` and
/// `line`, each taking the zero-based index among its siblings and the element, and answering
/// how the walk goes on. Every index is visited, an absent child too (as none), so that a
/// visitor keeping tables by index keeps its places; the walk never goes into an absent one.
class PlayWalk {
public:
    enum class Step {
        into,  ///< go on, into the element's children
        past,  ///< go on with the next sibling, leaving the children out
        stop,  ///< end the walk
    };

    /// Walks `play` (none walks nothing); false when a visit answered stop.
    template <typename Visitor>
    static bool run(const PlayElement* play, Visitor& visitor) {
        if (play == nullptr) return true;
        const auto lines = [&](const SpeechElement* speech) {
            return eachChild(
                speech,
                [&](std::int32_t l, const LineElement* line) { return visitor.line(l, line); },
                [](const LineElement* /*line*/) { return true; });
        };
        const auto speeches = [&](const SceneElement* scene) {
            return eachChild(
                scene,
                [&](std::int32_t p, const SpeechElement* speech) {
                    return visitor.speech(p, speech);
                },
                lines);
        };
        const auto scenes = [&](const ActElement* act) {
            return eachChild(
                act,
                [&](std::int32_t s, const SceneElement* scene) { return visitor.scene(s, scene); },
                speeches);
        };
        return eachChild(
            play, [&](std::int32_t a, const ActElement* act) { return visitor.act(a, act); },
            scenes);
    }

    /// The part of a visitor that keeps the place being walked: each act and scene, with its
    /// index, in `hit`; the visitor adds the speech and the line.
    class Place {
    public:
        Step act(int index, const ActElement* act) {
            hit.act = act;
            hit.actIndex = index;
            return Step::into;
        }
        Step scene(int index, const SceneElement* scene) {
            hit.scene = scene;
            hit.sceneIndex = index;
            return Step::into;
        }

    protected:
        LineHit hit{};
    };

private:
    /// Visits each repeated child of `parent`, and goes into those the visit asks for.
    template <typename Parent, typename Visit, typename Into>
    static bool eachChild(const Parent* parent, const Visit& visit, const Into& into) {
        for (std::int32_t i = 0; i < parent->repeatedCount(); ++i) {
            const auto* child = parent->repeatedAt(i);
            const Step step = visit(i, child);
            if (step == Step::stop) return false;
            if (step == Step::into && child != nullptr && !into(child)) return false;
        }
        return true;
    }
};

#endif
