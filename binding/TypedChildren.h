// TypedChildren: how an element type creates its children and hands them out as their own types.
#ifndef PLAYSEARCH_BINDING_TYPEDCHILDREN_H
#define PLAYSEARCH_BINDING_TYPEDCHILDREN_H

#include <cstdint>
#include <new>

#include "binding/BoundElement.h"

// Every element type's factories and typed accessors are one line that calls one of these, so the
// rules for making a child and for casting it back are written once.

/// A new `Child` with `parent` as its parent and the parent's document context (its storage and
/// diagnostics stream), owned by the caller, who destroys it with BoundElement::destroy; none when
/// memory is out. Has no other effect. Every child of every element type is made here, in the
/// storage of the parent's document; the root of a document, which has no parent, is placed in
/// that storage by the document builder.
template <typename Child>
Child* createChild(BoundElement* parent) {
    // Blocks go back at the base's size, which is also what keeps every element in one class.
    static_assert(sizeof(Child) == sizeof(BoundElement), "an element type adds no fields");
    DocumentContext& context = parent->documentContext();
    void* room = context.storage().allocate(sizeof(Child));
    return room != nullptr ? new (room) Child(parent, &context) : nullptr;
}

/// `element`'s single child as `Child`, or none. `Child` must be the type that `element`'s
/// createSingleChild makes: nothing else checks the cast.
template <typename Child>
Child* singleChildAs(const BoundElement* element) {
    return static_cast<Child*>(element->singleChild());
}

/// `element`'s repeated child at `index` as `Child`, or none when the index is out of range.
/// `Child` must be the type that `element`'s createRepeatedChild makes.
template <typename Child>
Child* repeatedChildAs(const BoundElement* element, std::int32_t index) {
    return static_cast<Child*>(element->repeatedAt(index));
}

#endif
