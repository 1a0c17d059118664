// RoomPoisoning: tells AddressSanitizer which room of our own no one may touch.
#ifndef PLAYSEARCH_BINDING_ROOMPOISONING_H
#define PLAYSEARCH_BINDING_ROOMPOISONING_H

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAYSEARCH_POISONS_ROOM 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(PLAYSEARCH_POISONS_ROOM)
#define PLAYSEARCH_POISONS_ROOM 1
#endif

#ifdef PLAYSEARCH_POISONS_ROOM
#include <sanitizer/asan_interface.h>
#endif

// The document storage and the chunk source carve blocks out of memory they hold, so the
// sanitizer cannot see a block given back; these say so. Without the sanitizer they do nothing.
// Not installed: only the two sources include it.

inline void poisonRoom(const void* room, std::size_t size) {
#ifdef PLAYSEARCH_POISONS_ROOM
    ASAN_POISON_MEMORY_REGION(room, size);
#else
    static_cast<void>(room);
    static_cast<void>(size);
#endif
}

inline void unpoisonRoom(const void* room, std::size_t size) {
#ifdef PLAYSEARCH_POISONS_ROOM
    ASAN_UNPOISON_MEMORY_REGION(room, size);
#else
    static_cast<void>(room);
    static_cast<void>(size);
#endif
}

#endif
