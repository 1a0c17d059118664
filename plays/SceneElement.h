// SceneElement: a scene: its title and its speeches.
#ifndef PLAYSEARCH_PLAYS_SCENEELEMENT_H
#define PLAYSEARCH_PLAYS_SCENEELEMENT_H

#include <cstdint>
#include <cstring>

#include "binding/BoundElement.h"
#include "binding/TypedChildren.h"
#include "plays/SpeechElement.h"
#include "plays/StageDirectionElement.h"
#include "plays/TitleElement.h"

/// The element "SCENE". Holds a single TitleElement and repeated SpeechElements; every other child
/// element is skipped, but in a tree that binds all text its stage directions are side elements,
/// and so is a SCENE inside it (the scenes of an induction). A prologue, an epilogue and an
/// induction are made as scenes too, side elements of their play or act (madeForPassage).
class SceneElement final : public BoundElement {
public:
    SceneElement(BoundElement* parent, DocumentContext* context) : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "SCENE"; }
    const char* elementName() const override { return tagName(); }

    BoundElement* createSingleChild() override { return createChild<TitleElement>(this); }
    BoundElement* createRepeatedChild() override { return createChild<SpeechElement>(this); }
    const char* singleChildName() override { return TitleElement::tagName(); }
    const char* repeatedChildName() override { return SpeechElement::tagName(); }
    BoundElement* createSideChild(const char* name) override {
        if (!documentContext().allTextBound()) return nullptr;
        if (StageDirectionElement::madeFor(name)) return createChild<StageDirectionElement>(this);
        if (std::strcmp(name, tagName()) == 0) return createChild<SceneElement>(this);
        return nullptr;
    }

    /// Whether a start tag `name` in a play or an act is a passage outside the scenes that is
    /// made as a scene of its own: a prologue, an epilogue or an induction.
    static bool madeForPassage(const char* name) {
        return std::strcmp(name, "PROLOGUE") == 0 || std::strcmp(name, "EPILOGUE") == 0 ||
               std::strcmp(name, "INDUCT") == 0;
    }

    TitleElement* singleChild() const { return singleChildAs<TitleElement>(this); }
    std::int32_t repeatedCount() const { return BoundElement::repeatedCount(); }
    SpeechElement* repeatedAt(std::int32_t index) const {
        return repeatedChildAs<SpeechElement>(this, index);
    }
};

#endif
