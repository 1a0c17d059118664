// SpeakerElement: the name of whoever speaks a speech; text only.
#ifndef PLAYSEARCH_PLAYS_SPEAKERELEMENT_H
#define PLAYSEARCH_PLAYS_SPEAKERELEMENT_H

#include "binding/BoundElement.h"
#include "binding/TypedChildren.h"

/// The element "SPEAKER". Has no child types, so every child element is skipped. A speech spoken
/// by several keeps them all: the last is the speech's single child, and each one holds the one
/// before it (earlier), which it replaced.
class SpeakerElement final : public BoundElement {
public:
    SpeakerElement(BoundElement* parent, DocumentContext* context)
        : BoundElement(parent, context) {}

    /// The tag name, static text shared by every instance.
    static const char* tagName() { return "SPEAKER"; }
    const char* elementName() const override { return tagName(); }
    // No child types, said without asking the factories: every close asks for the single one.
    const char* singleChildName() override { return nullptr; }
    const char* repeatedChildName() override { return nullptr; }
    bool keepsReplacedInstance() const override { return true; }

    /// The speaker named before this one in the same speech, or none.
    const SpeakerElement* earlier() const { return singleChildAs<SpeakerElement>(this); }
};

#endif
