// DocumentRootElement: tag name and child factories.
#include "plays/DocumentRootElement.h"

#include <new>

// Names the play as the root's single child and makes it on request, handing down the root's
// diagnostics stream.
DocumentRootElement::DocumentRootElement(BoundElement* parent, std::FILE* diagnostics)
    : BoundElement(parent, diagnostics) {}

const char* DocumentRootElement::tagName() { return "(document root)"; }

const char* DocumentRootElement::elementName() const { return tagName(); }

BoundElement* DocumentRootElement::createSingleChild() {
    // Nothrow new gives null, not an exception, when memory is out.
    return new (std::nothrow) PlayElement(this, diagnosticsStream());
}

const char* DocumentRootElement::singleChildName() { return PlayElement::tagName(); }
