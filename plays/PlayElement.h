// PlayElement: a whole play: its title and its acts.
#ifndef PLAYSEARCH_PLAYS_PLAYELEMENT_H
#define PLAYSEARCH_PLAYS_PLAYELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"
#include "plays/ActElement.h"
#include "plays/TitleElement.h"

/// The element "PLAY". Holds a single TitleElement and repeated ActElements; every other child
/// element is skipped.
class PlayElement final : public BoundElement {
public:
    PlayElement(BoundElement* parent, std::FILE* diagnostics);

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
    ActElement* repeatedAt(std::int32_t index) const {
        return static_cast<ActElement*>(BoundElement::repeatedAt(index));
    }
};

#endif
