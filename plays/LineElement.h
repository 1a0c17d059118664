// LineElement: one verse line; text only.
#ifndef PLAYSEARCH_PLAYS_LINEELEMENT_H
#define PLAYSEARCH_PLAYS_LINEELEMENT_H

#include <cstdio>

#include "binding/BoundElement.h"

/// The element "LINE". Has no child types, so every child element is skipped.
class LineElement final : public BoundElement {
public:
    LineElement(BoundElement* parent, std::FILE* diagnostics) : BoundElement(parent, diagnostics) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "LINE"; }
    const char* elementName() const override { return tagName(); }
};

#endif
