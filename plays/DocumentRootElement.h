// DocumentRootElement: stands above the document's top element; its one child is the play.
#ifndef PLAYSEARCH_PLAYS_DOCUMENTROOTELEMENT_H
#define PLAYSEARCH_PLAYS_DOCUMENTROOTELEMENT_H

#include <cstdio>

#include "binding/BoundElement.h"
#include "plays/PlayElement.h"

/// The element "(document root)". Holds a single PlayElement; every other child element is skipped.
class DocumentRootElement final : public BoundElement {
public:
    DocumentRootElement(BoundElement* parent, std::FILE* diagnostics);

    /// The tag name, static text shared by every instance.
    static const char* tagName();

    const char* elementName() const override;
    BoundElement* createSingleChild() override;
    const char* singleChildName() override;

    // The only single child this type ever creates is a PlayElement.
    PlayElement* singleChild() const {
        return static_cast<PlayElement*>(BoundElement::singleChild());
    }
};

#endif
