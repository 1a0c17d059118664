// TextRoom: how much room an element's text takes as it grows.
#ifndef PLAYSEARCH_BINDING_TEXTROOM_H
#define PLAYSEARCH_BINDING_TEXTROOM_H

#include <cstdint>

// The rule of BoundElement's text growth, apart so that its test can read the rule at sizes of
// gigabytes without allocating them. Not installed: no public header includes it.

/// `bytes` rounded up to the storage's step of 8 bytes, or `bytes` itself where that would pass
/// the 32-bit limit.
inline std::uint32_t textStepRoom(std::uint32_t bytes) {
    return bytes > UINT32_MAX - 7 ? bytes : (bytes + 7) & ~static_cast<std::uint32_t>(7);
}

/// The room for a text that has `capacity` bytes of room (0 before its first piece) and needs
/// `needed`, more than that. The first room is exact (to the storage's step for a block of its
/// own; the bare zero byte of an empty element takes one byte), which fits the common text that
/// arrives in one piece. After that the room at least doubles, so that appends cost amortised
/// constant time: in a block of its own up to the 32-bit limit, the last step to the limit
/// itself, so that a text is copied a bounded number of times per doubling right up to it. In
/// the line region the room doubles while that fits in 32 bits; beyond, the region lets the text
/// that began last grow where it stands, in a chunk of twice its size, so exact steps stay
/// linear there.
inline std::uint32_t grownTextRoom(std::uint32_t capacity, std::uint32_t needed,
                                   bool inLineRegion) {
    const std::uint32_t exact = inLineRegion || needed == 1 ? needed : textStepRoom(needed);
    if (capacity == 0) return exact;
    std::uint32_t doubled = 0;
    if (capacity <= UINT32_MAX / 2) {
        doubled = capacity * 2;
    } else if (!inLineRegion) {
        doubled = UINT32_MAX;
    }
    return exact < doubled ? doubled : exact;
}

#endif
