// PlayElement: tag name and child factories.
#include "plays/PlayElement.h"

#include <new>

#include "plays/ActElement.h"
#include "plays/TitleElement.h"

PlayElement::PlayElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* PlayElement::elementName() const { return "PLAY"; }

BoundElement* PlayElement::createSingleChild() {
    return new (std::nothrow) TitleElement(this, diagnosticsStream());
}

BoundElement* PlayElement::createRepeatedChild() {
    return new (std::nothrow) ActElement(this, diagnosticsStream());
}

// The only single child this type ever creates is a TitleElement.
TitleElement* PlayElement::singleChild() const {
    return static_cast<TitleElement*>(BoundElement::singleChild());
}

std::int32_t PlayElement::repeatedCount() const { return BoundElement::repeatedCount(); }

ActElement* PlayElement::repeatedAt(std::int32_t index) const {
    return static_cast<ActElement*>(BoundElement::repeatedAt(index));
}
