// SceneElement: a scene: its title and its speeches.
#ifndef PLAYSEARCH_PLAYS_SCENEELEMENT_H
#define PLAYSEARCH_PLAYS_SCENEELEMENT_H

#include <cstdint>

#include "binding/BoundElement.h"
#include "binding/TypedChildren.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"

/// The element "SCENE". Holds a single TitleElement and repeated SpeechElements; every other child
/// element is skipped.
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

    TitleElement* singleChild() const { return singleChildAs<TitleElement>(this); }
    std::int32_t repeatedCount() const { return BoundElement::repeatedCount(); }
    SpeechElement* repeatedAt(std::int32_t index) const {
        return repeatedChildAs<SpeechElement>(this, index);
    }
};

#endif
