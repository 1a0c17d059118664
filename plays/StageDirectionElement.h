// StageDirectionElement: a stage direction or sub-heading of a scene or a speech; text only.
#ifndef PLAYSEARCH_PLAYS_STAGEDIRECTIONELEMENT_H
#define PLAYSEARCH_PLAYS_STAGEDIRECTIONELEMENT_H

#include <cstring>

#include "binding/BoundElement.h"

/// The element "STAGEDIR", also made for a "SUBHEAD": both are text of the play that nobody
/// speaks. Bound only in a tree that binds all text, beside the tree (a side element of its
/// scene or speech), so that it takes no place among the lines. Has no child types, so every
/// child element is skipped; its text is a block of its own, away from the line texts.
class StageDirectionElement final : public BoundElement {
public:
    StageDirectionElement(BoundElement* parent, DocumentContext* context)
        : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "STAGEDIR"; }
    const char* elementName() const override { return tagName(); }
    const char* singleChildName() override { return nullptr; }
    const char* repeatedChildName() override { return nullptr; }

    /// Whether a start tag `name` makes one of these.
    static bool madeFor(const char* name) {
        return std::strcmp(name, tagName()) == 0 || std::strcmp(name, "SUBHEAD") == 0;
    }
};

#endif
