// SceneElement: tag name and child factories.
#include "plays/SceneElement.h"

#include <new>

// Binds a scene by naming the tags of its title and speeches and making the elements for them,
// each with this scene as parent and the same diagnostics stream.
SceneElement::SceneElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* SceneElement::tagName() { return "SCENE"; }

const char* SceneElement::elementName() const { return tagName(); }

BoundElement* SceneElement::createSingleChild() {
    // Gives null when memory runs out, since nothing is thrown.
    return new (std::nothrow) TitleElement(this, diagnosticsStream());
}

BoundElement* SceneElement::createRepeatedChild() {
    return new (std::nothrow) SpeechElement(this, diagnosticsStream());
}

const char* SceneElement::singleChildName() { return TitleElement::tagName(); }
const char* SceneElement::repeatedChildName() { return SpeechElement::tagName(); }
