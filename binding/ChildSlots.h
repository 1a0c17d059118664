// ChildSlots: how much room an element's child array has, derived from the slots in use.
#ifndef PLAYSEARCH_BINDING_CHILDSLOTS_H
#define PLAYSEARCH_BINDING_CHILDSLOTS_H

#include <climits>
#include <cstddef>

// BoundElement's rule for its child arrays, apart so that the memory benchmark can count what an
// array takes. Not installed: no public header includes it.

/// The words at the start of a child array's block, before the slots: where the element keeps
/// its text (`withText`), that text and the number of repeated children, then the document's
/// context. An element that keeps no character data of its own has no text to hold there, and
/// holds the number in the field its text's length would take.
constexpr std::size_t childArrayHeaderWords(bool withText) { return withText ? 3 : 1; }

/// The room of a child array with `used` slots (the single child's and the repeated ones),
/// derived from the count so that the element needs no capacity field: powers of two and one and
/// a half times them, each step a third or a half more, from 2 slots with the text (2, 3, 4, 6,
/// 8, 12 ...) and from 4 without (4, 6, 8, 12 ...). Asked at every child, so without a loop.
/// Never a block of four words: that is an element's size, and an array that grows and gives its
/// block back would place the next element before the ones already made.
inline std::size_t childSlotCapacity(std::size_t used, bool withText) {
    const std::size_t least = withText ? 2 : 4;
    if (used <= least) return least;
    const std::size_t below = used - 1;
    // The highest power of two that is less than `used`.
    const std::size_t power = std::size_t{1} << (sizeof(unsigned long long) * CHAR_BIT - 1 -
                                                 static_cast<unsigned>(__builtin_clzll(below)));
    return used <= power + power / 2 ? power + power / 2 : 2 * power;
}

/// The slots of a child array with `used` of them: exactly those once its element's close has
/// cut it to size (`exact`), since a closed element gets no more children; before, the room to
/// grow in.
inline std::size_t childArrayRoom(std::size_t used, bool withText, bool exact) {
    return exact ? used : childSlotCapacity(used, withText);
}

/// The bytes of a child array's block with `used` slots.
inline std::size_t childArrayBytes(std::size_t used, bool withText, bool exact) {
    return (childArrayHeaderWords(withText) + childArrayRoom(used, withText, exact)) *
           sizeof(void*);
}

/// The largest array block that the close cuts to size: the storage's largest pooled one. A
/// larger block would have to be moved, which holds both blocks at once (twice the array at
/// the peak) to save a few percent of it, so it keeps its room.
constexpr std::size_t largestCutArray = 1024;

/// Whether a closed element's array of `used` slots holds exactly them.
inline bool childArrayCut(std::size_t used, bool withText) {
    return childArrayBytes(used, withText, false) <= largestCutArray;
}

#endif
