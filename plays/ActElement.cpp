// ActElement: tag name and child factories.
#include "plays/ActElement.h"

#include <new>

#include "plays/SceneElement.h"
#include "plays/TitleElement.h"

ActElement::ActElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* ActElement::elementName() const { return "ACT"; }

BoundElement* ActElement::createSingleChild() {
    return new (std::nothrow) TitleElement(this, diagnosticsStream());
}

BoundElement* ActElement::createRepeatedChild() {
    return new (std::nothrow) SceneElement(this, diagnosticsStream());
}

// The only single child this type ever creates is a TitleElement.
TitleElement* ActElement::singleChild() const {
    return static_cast<TitleElement*>(BoundElement::singleChild());
}

std::int32_t ActElement::repeatedCount() const { return BoundElement::repeatedCount(); }

SceneElement* ActElement::repeatedAt(std::int32_t index) const {
    return static_cast<SceneElement*>(BoundElement::repeatedAt(index));
}
