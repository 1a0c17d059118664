// TitleElement: the title of a play, an act or a scene; text only.
#ifndef PLAYSEARCH_PLAYS_TITLEELEMENT_H
#define PLAYSEARCH_PLAYS_TITLEELEMENT_H

#include "binding/BoundElement.h"

/// The element "TITLE". Has no child types, so every child element is skipped.
class TitleElement final : public BoundElement {
public:
    TitleElement(BoundElement* parent, DocumentContext* context) : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "TITLE"; }
    const char* elementName() const override { return tagName(); }
    // No child types, said without asking the factories: every close asks for the single one.
    const char* singleChildName() override { return nullptr; }
    const char* repeatedChildName() override { return nullptr; }
};

#endif
