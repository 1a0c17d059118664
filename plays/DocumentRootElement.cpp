// DocumentRootElement: tag name and child factories.
#include "plays/DocumentRootElement.h"

#include <new>

#include "plays/PlayElement.h"

DocumentRootElement::DocumentRootElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* DocumentRootElement::elementName() const { return "(document root)"; }

BoundElement* DocumentRootElement::createSingleChild() {
    return new (std::nothrow) PlayElement(this, diagnosticsStream());
}

// The only single child this type ever creates is a PlayElement.
PlayElement* DocumentRootElement::singleChild() const {
    return static_cast<PlayElement*>(BoundElement::singleChild());
}
