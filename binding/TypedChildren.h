// TypedChildren: how an element type creates its children and hands them out as their own types.
#ifndef PLAYSEARCH_BINDING_TYPEDCHILDREN_H
#define PLAYSEARCH_BINDING_TYPEDCHILDREN_H

#include <cstdint>
#include <new>

#include "binding/BoundElement.h"

// Every element type's factories and typed accessors are one line that calls one of these, so the
// rules for making a child and for casting it back are written once.

/// A new `Child` with `parent` as its parent and the parent's diagnostics stream, owned by the
/// caller; none when memory is out. Has no other effect. Every child of every element type is
/// made here, so this is the one place that decides where elements live.
template <typename Child>
Child* createChild(BoundElement* parent) {
    return new (std::nothrow) Child(parent, parent->diagnosticsStream());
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
