// SceneElement: tag name and child factories.
#include "plays/SceneElement.h"

#include <new>

#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"

SceneElement::SceneElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* SceneElement::elementName() const { return "SCENE"; }

BoundElement* SceneElement::createSingleChild() {
    return new (std::nothrow) TitleElement(this, diagnosticsStream());
}

BoundElement* SceneElement::createRepeatedChild() {
    return new (std::nothrow) SpeechElement(this, diagnosticsStream());
}

// The only single child this type ever creates is a TitleElement.
TitleElement* SceneElement::singleChild() const {
    return static_cast<TitleElement*>(BoundElement::singleChild());
}

std::int32_t SceneElement::repeatedCount() const { return BoundElement::repeatedCount(); }

SpeechElement* SceneElement::repeatedAt(std::int32_t index) const {
    return static_cast<SpeechElement*>(BoundElement::repeatedAt(index));
}
