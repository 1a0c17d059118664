// PlayElement: a whole play: its title and its acts.
#ifndef PLAYSEARCH_PLAYS_PLAYELEMENT_H
#define PLAYSEARCH_PLAYS_PLAYELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"

class ActElement;
class TitleElement;

/// The element "PLAY". Holds a single TitleElement and repeated ActElements; every other child
/// element is skipped.
class PlayElement final : public BoundElement {
public:
    PlayElement(BoundElement* parent, std::FILE* diagnostics);

    const char* elementName() const override;
    BoundElement* createSingleChild() override;
    BoundElement* createRepeatedChild() override;

    TitleElement* singleChild() const;
    std::int32_t repeatedCount() const;
    ActElement* repeatedAt(std::int32_t index) const;
};

#endif
