// SpeakerElement: the name of whoever speaks a speech; text only.
#ifndef PLAYSEARCH_PLAYS_SPEAKERELEMENT_H
#define PLAYSEARCH_PLAYS_SPEAKERELEMENT_H

#include "binding/BoundElement.h"

/// The element "SPEAKER". Has no child types, so every child element is skipped.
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
};

#endif
