// PlayNumbering: the places' numbers and citations of a mapped play, by the indices of a hit.
#include "plays/PlayNumbering.h"

// Turns a hit's indices into shown numbers and citations through flat tables, where an act keeps
// the index of its first scene, a scene that of its first speech and a speech that of its first
// line. A run of entries ends where the next owner's begins, or at the table's end for the last
// owner. Numbers not recorded fall back to the index plus one, which is how the empty instance
// shared by byPlace answers.
const PlayNumbering& PlayNumbering::byPlace() {
    static const PlayNumbering numbering;
    return numbering;
}

int PlayNumbering::actNumber(int act) const {
    if (act < 0 || static_cast<std::size_t>(act) >= acts.size()) return act + 1;
    return acts[static_cast<std::size_t>(act)].number;
}

long PlayNumbering::sceneAt(int act, int scene) const {
    if (act < 0 || scene < 0 || static_cast<std::size_t>(act) >= acts.size()) return -1;
    const std::size_t at =
        acts[static_cast<std::size_t>(act)].firstScene + static_cast<std::size_t>(scene);
    const std::size_t end = static_cast<std::size_t>(act) + 1 < acts.size()
                                ? acts[static_cast<std::size_t>(act) + 1].firstScene
                                : scenes.size();
    // With first scenes 0 and 3 and five scenes in all, act 0 scene 3 stops at end 3 and gives -1
    // instead of the next act's scene, while act 1 scene 1 gives 4.
    return at < end ? static_cast<long>(at) : -1;
}

long PlayNumbering::speechAt(int act, int scene, int speech) const {
    const long at = sceneAt(act, scene);
    if (at < 0 || speech < 0) return -1;
    const auto flat = static_cast<std::size_t>(at);
    const std::size_t first = scenes[flat].firstSpeech + static_cast<std::size_t>(speech);
    const std::size_t end =
        flat + 1 < scenes.size() ? scenes[flat + 1].firstSpeech : speechFirstLine.size();
    return first < end ? static_cast<long>(first) : -1;
}

int PlayNumbering::sceneNumber(int act, int scene) const {
    const long at = sceneAt(act, scene);
    return at < 0 ? scene + 1 : scenes[static_cast<std::size_t>(at)].number;
}

int PlayNumbering::speechNumber(int act, int scene, int speech) const {
    const long at = sceneAt(act, scene);
    if (at < 0) return speech + 1;
    // A scene resumed after 4 speeches has speechesBefore 4, so speech index 0 of the new run
    // reads 5.
    return scenes[static_cast<std::size_t>(at)].speechesBefore + speech + 1;
}

const char* PlayNumbering::citation(int act, int scene, int speech, int line) const {
    const long at = speechAt(act, scene, speech);
    if (at < 0 || line < 0) return nullptr;
    const auto flat = static_cast<std::size_t>(at);
    const std::size_t first = speechFirstLine[flat] + static_cast<std::size_t>(line);
    const std::size_t end =
        flat + 1 < speechFirstLine.size() ? speechFirstLine[flat + 1] : lineCitation.size();
    // The range test must come first, as it keeps lineCitation from being read past its end.
    if (first >= end || lineCitation[first] == noCitation) return nullptr;
    return citations.data() + lineCitation[first];
}

bool PlayNumbering::addAct(int number) {
    // The act's scenes start at the current count, so an act must be added before its scenes, and
    // likewise down to the lines.
    return acts.push(Act{number, static_cast<std::uint32_t>(scenes.size())});
}

bool PlayNumbering::addScene(int number, int speechesBefore) {
    return scenes.push(
        Scene{number, speechesBefore, static_cast<std::uint32_t>(speechFirstLine.size())});
}

bool PlayNumbering::addSpeech() {
    return speechFirstLine.push(static_cast<std::uint32_t>(lineCitation.size()));
}

void PlayNumbering::shrinkToFit() {
    acts.shrinkToFit();
    scenes.shrinkToFit();
    speechFirstLine.shrinkToFit();
    lineCitation.shrinkToFit();
    citations.shrinkToFit();
}

std::size_t PlayNumbering::bytes() const {
    return acts.bytes() + scenes.bytes() + speechFirstLine.bytes() + lineCitation.bytes() +
           citations.bytes();
}
