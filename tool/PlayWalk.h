// PlayWalk: the acts, scenes, speeches and lines of one play in document order, by index.
#ifndef PLAYSEARCH_TOOL_PLAYWALK_H
#define PLAYSEARCH_TOOL_PLAYWALK_H

#include <cstdint>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"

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
        for (std::int32_t a = 0; a < play->repeatedCount(); ++a) {
            const ActElement* act = play->repeatedAt(a);
            const Step step = visitor.act(a, act);
            if (step == Step::stop) return false;
            if (step == Step::past || act == nullptr) continue;
            if (!actChildren(act, visitor)) return false;
        }
        return true;
    }

private:
    template <typename Visitor>
    static bool actChildren(const ActElement* act, Visitor& visitor) {
        for (std::int32_t s = 0; s < act->repeatedCount(); ++s) {
            const SceneElement* scene = act->repeatedAt(s);
            const Step step = visitor.scene(s, scene);
            if (step == Step::stop) return false;
            if (step == Step::past || scene == nullptr) continue;
            if (!sceneChildren(scene, visitor)) return false;
        }
        return true;
    }

    template <typename Visitor>
    static bool sceneChildren(const SceneElement* scene, Visitor& visitor) {
        for (std::int32_t p = 0; p < scene->repeatedCount(); ++p) {
            const SpeechElement* speech = scene->repeatedAt(p);
            const Step step = visitor.speech(p, speech);
            if (step == Step::stop) return false;
            if (step == Step::past || speech == nullptr) continue;
            for (std::int32_t l = 0; l < speech->repeatedCount(); ++l)
                if (visitor.line(l, speech->repeatedAt(l)) == Step::stop) return false;
        }
        return true;
    }
};

#endif
