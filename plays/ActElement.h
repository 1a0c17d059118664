// ActElement: an act: its title and its scenes.
#ifndef PLAYSEARCH_PLAYS_ACTELEMENT_H
#define PLAYSEARCH_PLAYS_ACTELEMENT_H

#include <cstdint>

#include "binding/BoundElement.h"
#include "binding/TypedChildren.h"
#include "plays/SceneElement.h"
#include "plays/TitleElement.h"

/// The element "ACT". Holds a single TitleElement and repeated SceneElements; every other child
/// element is skipped, but in a tree that binds all text its prologue and epilogue are side
/// elements, made as scenes.
class ActElement final : public BoundElement {
public:
    ActElement(BoundElement* parent, DocumentContext* context) : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "ACT"; }
    const char* elementName() const override { return tagName(); }

    BoundElement* createSingleChild() override { return createChild<TitleElement>(this); }
    BoundElement* createRepeatedChild() override { return createChild<SceneElement>(this); }
    const char* singleChildName() override { return TitleElement::tagName(); }
    BoundElement* createSideChild(const char* name) override {
        if (!documentContext().allTextBound() || !SceneElement::madeForPassage(name))
            return nullptr;
        return createChild<SceneElement>(this);
    }
    const char* repeatedChildName() override { return SceneElement::tagName(); }

    TitleElement* singleChild() const { return singleChildAs<TitleElement>(this); }
    std::int32_t repeatedCount() const { return BoundElement::repeatedCount(); }
    SceneElement* repeatedAt(std::int32_t index) const {
        return repeatedChildAs<SceneElement>(this, index);
    }
};

#endif
