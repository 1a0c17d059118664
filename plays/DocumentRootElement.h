// DocumentRootElement: stands above the document's top element; its one child is the play.
#ifndef PLAYSEARCH_PLAYS_DOCUMENTROOTELEMENT_H
#define PLAYSEARCH_PLAYS_DOCUMENTROOTELEMENT_H

#include "binding/BoundElement.h"
#include "binding/TypedChildren.h"
#include "plays/PlayElement.h"

/// The element "(document root)". Holds a single PlayElement; every other child element is skipped.
class DocumentRootElement final : public BoundElement {
public:
    DocumentRootElement(BoundElement* parent, DocumentContext* context)
        : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "(document root)"; }
    const char* elementName() const override { return tagName(); }

    BoundElement* createSingleChild() override { return createChild<PlayElement>(this); }
    const char* singleChildName() override { return PlayElement::tagName(); }

    PlayElement* singleChild() const { return singleChildAs<PlayElement>(this); }
};

#endif
