// ActElement: tag name and child factories.
#include "plays/ActElement.h"

#include <new>

// Pairs each child tag of an act with a factory that makes that child with this act as its parent.
ActElement::ActElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* ActElement::tagName() { return "ACT"; }

const char* ActElement::elementName() const { return tagName(); }

BoundElement* ActElement::createSingleChild() {
    return new (std::nothrow) TitleElement(this, diagnosticsStream());
}

// Must make a SceneElement, because repeatedAt casts to that type unchecked; null when memory is
// out.
BoundElement* ActElement::createRepeatedChild() {
    return new (std::nothrow) SceneElement(this, diagnosticsStream());
}

const char* ActElement::singleChildName() { return TitleElement::tagName(); }
const char* ActElement::repeatedChildName() { return SceneElement::tagName(); }
