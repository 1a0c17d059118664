// LineHit: a found line and its place in the play.
#ifndef PLAYSEARCH_SEARCH_LINEHIT_H
#define PLAYSEARCH_SEARCH_LINEHIT_H

class ActElement;
class BoundElement;
class SceneElement;
class SpeechElement;

/// A line that holds the string, with its ancestors and their zero-based indices among their
/// siblings: each place is its number minus one.
///
/// A search of all text also finds lines of prologues, epilogues and inductions, each a scene of
/// its own, numbered after the scenes of the act it stands in (at play level in act 0: no act,
/// index -1), and stage directions. A stage direction (`stage`) takes the place of what it
/// follows, so that it never shifts a number: its speech is the one it stands in, or the scene's
/// last before it (none, index -1, before the first); its line index that speech's last line
/// before it (-1 before any); `line` is the stage direction itself.
struct LineHit {
    const ActElement* act;  ///< none for act 0
    const SceneElement* scene;
    const SpeechElement* speech;
    const BoundElement* line;  ///< a LineElement, or a StageDirectionElement when `stage`
    int actIndex;
    int sceneIndex;
    int speechIndex;
    int lineIndex;
    /// The lines of the scene up to this one, all speeches together, this one included (for a
    /// stage direction, those before it); 0 where the search did not count them (lineInScene).
    int inScene;
    bool stage;
};

#endif
