// TextRoom: how far an element's text grows when it needs more room.
#ifndef PLAYSEARCH_BINDING_TEXTROOM_H
#define PLAYSEARCH_BINDING_TEXTROOM_H

#include <cstdint>

// BoundElement's growth rule, apart so that its test can read the rule at sizes of gigabytes
// without allocating them. Not installed: no public header includes it.

/// The room a text grows to when it has `capacity` bytes of room (0 before its first piece) and
/// `exact` bytes would hold it with its next piece (more than `capacity`). The first room is
/// exact; after that the room at least doubles, so that appends cost amortised constant time. In
/// a block of its own it does so right up to the 32-bit limit, the last step to the limit
/// itself, so that a text is copied a bounded number of times per doubling all the way. In the
/// line region the room doubles while that fits in 32 bits; beyond, the region lets the text
/// that began last grow where it stands, in a block of twice its size or in the chunks that
/// follow its own, so exact steps stay linear there.
inline std::uint32_t grownTextRoom(std::uint32_t capacity, std::uint32_t exact, bool inLineRegion) {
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
