// PlayElement: tag name and child factories.
#include "plays/PlayElement.h"

#include <new>

// Ties a play to its title and acts: the name methods give the tags, the factories make the
// matching children.
PlayElement::PlayElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* PlayElement::tagName() { return "PLAY"; }

const char* PlayElement::elementName() const { return tagName(); }

// Null when memory is out; singleChild relies on the type made here.
BoundElement* PlayElement::createSingleChild() {
    return new (std::nothrow) TitleElement(this, diagnosticsStream());
}

BoundElement* PlayElement::createRepeatedChild() {
    return new (std::nothrow) ActElement(this, diagnosticsStream());
}

const char* PlayElement::singleChildName() { return TitleElement::tagName(); }
// Names the type createRepeatedChild makes, so change both together.
const char* PlayElement::repeatedChildName() { return ActElement::tagName(); }
