// LineHit: a found line and its place in the play.
#ifndef PLAYSEARCH_SEARCH_LINEHIT_H
#define PLAYSEARCH_SEARCH_LINEHIT_H

class ActElement;
class LineElement;
class SceneElement;
class SpeechElement;

/// A line that holds the string, with its ancestors and their zero-based indices among their
/// siblings.
struct LineHit {
    const ActElement* act;
    const SceneElement* scene;
    const SpeechElement* speech;
    const LineElement* line;
    int actIndex;
    int sceneIndex;
    int speechIndex;
    int lineIndex;
};

#endif
