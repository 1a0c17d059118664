// SpeechElement: a speech: who speaks, and the lines spoken.
#ifndef PLAYSEARCH_PLAYS_SPEECHELEMENT_H
#define PLAYSEARCH_PLAYS_SPEECHELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"

class LineElement;
class SpeakerElement;

/// The element "SPEECH". Holds a single SpeakerElement and repeated LineElements; every other child
/// element is skipped.
class SpeechElement final : public BoundElement {
public:
    SpeechElement(BoundElement* parent, std::FILE* diagnostics);

    const char* elementName() const override;
    BoundElement* createSingleChild() override;
    BoundElement* createRepeatedChild() override;

    SpeakerElement* singleChild() const;
    std::int32_t repeatedCount() const;
    LineElement* repeatedAt(std::int32_t index) const;
};

#endif
