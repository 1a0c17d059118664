// TextRoom: how much room an element's text has, derived from its size.
#ifndef PLAYSEARCH_BINDING_TEXTROOM_H
#define PLAYSEARCH_BINDING_TEXTROOM_H

#include <cstdint>

// BoundElement's rule for its text's room, apart so that its test can read the rule at sizes of
// gigabytes without allocating them. Not installed: no public header includes it.
//
// An element keeps no capacity of its own: the room follows from the text's size and from
// whether the room has its exact form yet, so every element spares the field. The exact form is
// what a closed text keeps; an open text grows in steps, so that appends cost amortised constant
// time, and the close cuts it to the exact form (a line text in the storage's line region where
// it stands, since it is the text that began last).

/// The room of a text that holds `size` bytes, its zero byte included, in its exact form: the
/// size itself in the line region (`exactPlace`); in a block of its own the size rounded up to
/// the storage's step of 8 bytes, but for the lone zero byte of an empty element, one byte.
inline std::uint32_t exactTextRoom(std::uint32_t size, bool exactPlace) {
    if (exactPlace || size <= 1) return size;
    return size > UINT32_MAX - 7 ? UINT32_MAX : (size + 7) & ~std::uint32_t{7};
}

/// The room of an open text that holds `size` bytes, its zero byte included: up to 64 bytes the
/// exact form (most texts arrive in one piece, and such a text never moves again); beyond, the
/// next power of two, so that a text grown a piece at a time is copied less than twice its size
/// in all, and a line text that the region cannot grow where it stands moves as seldom. Past
/// 2^31 a block of its own takes the 32-bit limit itself; a line text its size, since there the
/// region gives the text that began last room to grow in place, twice what it asks.
inline std::uint32_t growingTextRoom(std::uint32_t size, bool exactPlace) {
    if (size <= 64) return exactTextRoom(size, exactPlace);
    if (size > (1u << 31)) return exactPlace ? size : UINT32_MAX;
    return std::uint32_t{1} << (32 - __builtin_clz(size - 1));
}

#endif
