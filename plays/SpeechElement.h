// SpeechElement: a speech: who speaks, and the lines spoken.
#ifndef PLAYSEARCH_PLAYS_SPEECHELEMENT_H
#define PLAYSEARCH_PLAYS_SPEECHELEMENT_H

#include <cstdint>

#include "binding/BoundElement.h"
#include "binding/TypedChildren.h"
#include "plays/LineElement.h"
#include "plays/SpeakerElement.h"
#include "plays/StageDirectionElement.h"

/// The element "SPEECH". Holds a single SpeakerElement (the last of its speakers, which holds the
/// others) and repeated LineElements; in a tree that binds all text, its stage directions are side
/// elements. Every other child element is skipped.
class SpeechElement final : public BoundElement {
public:
    SpeechElement(BoundElement* parent, DocumentContext* context) : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "SPEECH"; }
    const char* elementName() const override { return tagName(); }

    BoundElement* createSingleChild() override { return createChild<SpeakerElement>(this); }
    BoundElement* createRepeatedChild() override { return createChild<LineElement>(this); }
    const char* singleChildName() override { return SpeakerElement::tagName(); }
    const char* repeatedChildName() override { return LineElement::tagName(); }
    BoundElement* createSideChild(const char* name) override {
        if (!documentContext().allTextBound() || !StageDirectionElement::madeFor(name))
            return nullptr;
        return createChild<StageDirectionElement>(this);
    }

    SpeakerElement* singleChild() const { return singleChildAs<SpeakerElement>(this); }
    std::int32_t repeatedCount() const { return BoundElement::repeatedCount(); }
    LineElement* repeatedAt(std::int32_t index) const {
        return repeatedChildAs<LineElement>(this, index);
    }
};

#endif
