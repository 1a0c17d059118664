// SpeechElement: tag name and child factories.
#include "plays/SpeechElement.h"

#include <new>

// Binds a speech by pairing each child tag name with a factory: the speaker is the single child,
// the lines the repeated ones, all parented to this speech.
SpeechElement::SpeechElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* SpeechElement::tagName() { return "SPEECH"; }

const char* SpeechElement::elementName() const { return tagName(); }

BoundElement* SpeechElement::createSingleChild() {
    return new (std::nothrow) SpeakerElement(this, diagnosticsStream());
}

BoundElement* SpeechElement::createRepeatedChild() {
    // Null instead of an exception when the allocation fails.
    return new (std::nothrow) LineElement(this, diagnosticsStream());
}

const char* SpeechElement::singleChildName() { return SpeakerElement::tagName(); }
const char* SpeechElement::repeatedChildName() { return LineElement::tagName(); }
