// ActElement: an act: its title and its scenes.
#ifndef PLAYSEARCH_PLAYS_ACTELEMENT_H
#define PLAYSEARCH_PLAYS_ACTELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"
#include "plays/SceneElement.h"
#include "plays/TitleElement.h"

/// The element "ACT". Holds a single TitleElement and repeated SceneElements; every other child
/// element is skipped.
class ActElement final : public BoundElement {
public:
    ActElement(BoundElement* parent, std::FILE* diagnostics);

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
    SceneElement* repeatedAt(std::int32_t index) const {
        return static_cast<SceneElement*>(BoundElement::repeatedAt(index));
    }
};

#endif
