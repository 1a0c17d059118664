// SpeechElement: a speech: who speaks, and the lines spoken.
#ifndef PLAYSEARCH_PLAYS_SPEECHELEMENT_H
#define PLAYSEARCH_PLAYS_SPEECHELEMENT_H

#include <cstdint>
#include <cstdio>

#include "binding/BoundElement.h"
#include "plays/LineElement.h"
#include "plays/SpeakerElement.h"

/// The element "SPEECH". Holds a single SpeakerElement and repeated LineElements; every other child
/// element is skipped.
class SpeechElement final : public BoundElement {
public:
    SpeechElement(BoundElement* parent, std::FILE* diagnostics);

    /// The tag name, static text shared by every instance.
    static const char* tagName();

    const char* elementName() const override;
    BoundElement* createSingleChild() override;
    BoundElement* createRepeatedChild() override;
    const char* singleChildName() override;
    const char* repeatedChildName() override;

    // The only single child this type ever creates is a SpeakerElement.
    SpeakerElement* singleChild() const {
        return static_cast<SpeakerElement*>(BoundElement::singleChild());
    }
    std::int32_t repeatedCount() const { return BoundElement::repeatedCount(); }
    LineElement* repeatedAt(std::int32_t index) const {
        return static_cast<LineElement*>(BoundElement::repeatedAt(index));
    }
};

#endif
