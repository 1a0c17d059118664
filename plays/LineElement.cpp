// LineElement: tag name and child factories.
#include "plays/LineElement.h"

LineElement::LineElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* LineElement::tagName() { return "LINE"; }

const char* LineElement::elementName() const { return tagName(); }
