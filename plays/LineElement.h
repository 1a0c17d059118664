// LineElement: one verse line; text only.
#ifndef PLAYSEARCH_PLAYS_LINEELEMENT_H
#define PLAYSEARCH_PLAYS_LINEELEMENT_H

#include "binding/BoundElement.h"

/// The element "LINE". Has no child types, so every child element is skipped. On pooled storage
/// its text lies in the line region, right after the text of the line before it.
class LineElement final : public BoundElement {
public:
    LineElement(BoundElement* parent, DocumentContext* context)
        : BoundElement(parent, context, TextPlace::lineRegion) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "LINE"; }
    const char* elementName() const override { return tagName(); }
    // No child types, said without asking the factories: every close asks for the single one.
    const char* singleChildName() override { return nullptr; }
    const char* repeatedChildName() override { return nullptr; }
};

#endif
