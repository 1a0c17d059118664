// SceneElement: a scene: its title and its speeches.
#ifndef PLAYSEARCH_PLAYS_SCENEELEMENT_H
#define PLAYSEARCH_PLAYS_SCENEELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"

class SpeechElement;
class TitleElement;

/// The element "SCENE". Holds a single TitleElement and repeated SpeechElements; every other child
/// element is skipped.
class SceneElement final : public BoundElement {
public:
    SceneElement(BoundElement* parent, std::FILE* diagnostics);

    const char* elementName() const override;
    BoundElement* createSingleChild() override;
    BoundElement* createRepeatedChild() override;

    TitleElement* singleChild() const;
    std::int32_t repeatedCount() const;
    SpeechElement* repeatedAt(std::int32_t index) const;
};

#endif
