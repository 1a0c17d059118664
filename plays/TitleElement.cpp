// TitleElement: tag name and child factories.
#include "plays/TitleElement.h"

TitleElement::TitleElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* TitleElement::tagName() { return "TITLE"; }

const char* TitleElement::elementName() const { return tagName(); }
