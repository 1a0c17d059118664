// SceneElement: a scene: its title and its speeches.
#ifndef PLAYSEARCH_PLAYS_SCENEELEMENT_H
#define PLAYSEARCH_PLAYS_SCENEELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"

/// The element "SCENE". Holds a single TitleElement and repeated SpeechElements; every other child
/// element is skipped.
class SceneElement final : public BoundElement {
public:
    SceneElement(BoundElement* parent, std::FILE* diagnostics);

    /// The tag name, static text shared by every instance.
    static const char* tagName();

    const char* elementName() const override;
    BoundElement* createSingleChild() override;
    BoundElement* createRepeatedChild() override;
    const char* singleChildName() override;
    const char* repeatedChildName() override;

    // The only single child this type ever creates is a TitleElement.
    TitleElement* singleChild() const {
        return static_cast<TitleElement*>(BoundElement::singleChild());
    }
    std::int32_t repeatedCount() const { return BoundElement::repeatedCount(); }
    SpeechElement* repeatedAt(std::int32_t index) const {
        return static_cast<SpeechElement*>(BoundElement::repeatedAt(index));
    }
};

#endif
