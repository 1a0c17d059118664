// SpeakerElement: tag name and child factories.
#include "plays/SpeakerElement.h"

SpeakerElement::SpeakerElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* SpeakerElement::tagName() { return "SPEAKER"; }

const char* SpeakerElement::elementName() const { return tagName(); }
