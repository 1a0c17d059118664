// PlayElement: a whole play: its title and its acts.
#ifndef PLAYSEARCH_PLAYS_PLAYELEMENT_H
#define PLAYSEARCH_PLAYS_PLAYELEMENT_H

#include <cstdint>

#include "binding/BoundElement.h"
#include "binding/TypedChildren.h"
#include "plays/ActElement.h"
#include "plays/SceneElement.h"
#include "plays/TitleElement.h"

/// The element "PLAY". Holds a single TitleElement and repeated ActElements; every other child
/// element is skipped, but in a tree that binds all text its prologue, epilogue and induction
/// are side elements, made as scenes.
class PlayElement final : public BoundElement {
public:
    PlayElement(BoundElement* parent, DocumentContext* context) : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "PLAY"; }
    const char* elementName() const override { return tagName(); }

    BoundElement* createSingleChild() override { return createChild<TitleElement>(this); }
    BoundElement* createRepeatedChild() override { return createChild<ActElement>(this); }
    const char* singleChildName() override { return TitleElement::tagName(); }
    BoundElement* createSideChild(const char* name) override {
        if (!documentContext().allTextBound() || !SceneElement::madeForPassage(name))
            return nullptr;
        return createChild<SceneElement>(this);
    }
    const char* repeatedChildName() override { return ActElement::tagName(); }

    TitleElement* singleChild() const { return singleChildAs<TitleElement>(this); }
    std::int32_t repeatedCount() const { return BoundElement::repeatedCount(); }
    ActElement* repeatedAt(std::int32_t index) const {
        return repeatedChildAs<ActElement>(this, index);
    }
};

#endif
