// FoundPlace: the speakers walked back from the last, then laid in the document's order.
#include "tool/report/FoundPlace.h"

#include <algorithm>

#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "search/LineHit.h"

const char* FoundPlace::singleChildText(const BoundElement* element) {
    const BoundElement* child = element != nullptr ? element->singleChild() : nullptr;
    return child != nullptr ? child->text() : nullptr;
}

void FoundPlace::collectSpeakers(const LineHit& hit) {
    speakers.clear();
    if (hit.stage || hit.speech == nullptr) return;
    // The chain runs from the last speaker back to the first.
    for (const SpeakerElement* speaker = hit.speech->singleChild(); speaker != nullptr;
         speaker = speaker->earlier()) {
        speakers.push_back(speaker);
    }
    std::reverse(speakers.begin(), speakers.end());
}

const char* FoundPlace::speakerAt(std::size_t index) const {
    const char* text = speakers[index]->text();
    return text != nullptr ? text : "";
}

void FoundPlace::joinSpeakers(const LineHit& hit, std::string& out) const {
    if (hit.stage) {
        out += stageSpeaker();
        return;
    }
    if (speakers.empty()) {
        out += notFound();
        return;
    }
    for (std::size_t i = 0; i < speakers.size(); ++i) {
        if (i > 0) out += " & ";
        out += speakerAt(i);
    }
}
