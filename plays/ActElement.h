// ActElement: an act: its title and its scenes.
#ifndef PLAYSEARCH_PLAYS_ACTELEMENT_H
#define PLAYSEARCH_PLAYS_ACTELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"

class SceneElement;
class TitleElement;

/// The element "ACT". Holds a single TitleElement and repeated SceneElements; every other child
/// element is skipped.
class ActElement final : public BoundElement {
public:
    ActElement(BoundElement* parent, std::FILE* diagnostics);

    const char* elementName() const override;
    BoundElement* createSingleChild() override;
    BoundElement* createRepeatedChild() override;

    TitleElement* singleChild() const;
    std::int32_t repeatedCount() const;
    SceneElement* repeatedAt(std::int32_t index) const;
};

#endif
