// SpeechElement: tag name and child factories.
#include "plays/SpeechElement.h"

#include <new>

#include "plays/LineElement.h"
#include "plays/SpeakerElement.h"

SpeechElement::SpeechElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* SpeechElement::elementName() const { return "SPEECH"; }

BoundElement* SpeechElement::createSingleChild() {
    return new (std::nothrow) SpeakerElement(this, diagnosticsStream());
}

BoundElement* SpeechElement::createRepeatedChild() {
    return new (std::nothrow) LineElement(this, diagnosticsStream());
}

// The only single child this type ever creates is a SpeakerElement.
SpeakerElement* SpeechElement::singleChild() const {
    return static_cast<SpeakerElement*>(BoundElement::singleChild());
}

std::int32_t SpeechElement::repeatedCount() const { return BoundElement::repeatedCount(); }

LineElement* SpeechElement::repeatedAt(std::int32_t index) const {
    return static_cast<LineElement*>(BoundElement::repeatedAt(index));
}
