// ChildSlots: how much room an element's child array has, derived from the slots in use.
#ifndef PLAYSEARCH_BINDING_CHILDSLOTS_H
#define PLAYSEARCH_BINDING_CHILDSLOTS_H

#include <climits>
#include <cstddef>

// BoundElement's rule for its child arrays, apart so that the memory benchmark can count what an
// array takes. Not installed: no public header includes it.

/// The words at the start of a child array's block, before the slots: the document's context,
/// the element's text and the number of repeated children.
constexpr std::size_t childArrayHeaderWords = 3;

/// The room of a child array with `used` slots (the single child's and the repeated ones),
/// derived from the count so that the element needs no capacity field: 2, 3, 4, 6, 8, 12, 16,
/// 24 ... slots (powers of two and one and a half times them), each step a third or a half more.
/// Asked at every child, so without a loop. Never one slot: with the words before it, that block
/// would have an element's size, and an array given back would place the next element before
/// the ones already made.
inline std::size_t childSlotCapacity(std::size_t used) {
    if (used <= 2) return 2;
    const std::size_t below = used - 1;
    // The highest power of two that is less than `used`.
    const std::size_t power = std::size_t{1} << (sizeof(unsigned long long) * CHAR_BIT - 1 -
                                                 static_cast<unsigned>(__builtin_clzll(below)));
    return used <= power + power / 2 ? power + power / 2 : 2 * power;
}

/// The bytes of a child array's block with `used` slots.
inline std::size_t childArrayBytes(std::size_t used) {
    return (childArrayHeaderWords + childSlotCapacity(used)) * sizeof(void*);
}

#endif
