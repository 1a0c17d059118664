// StarvedAllocation: replacements of the non-throwing global new operators that count and fail.
#include "support/StarvedAllocation.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

// Atomic, since a parallel load allocates on several threads at once.
std::atomic<long> failingAt{0};
std::atomic<long> counted{0};

bool starved() { return ++counted == failingAt; }

}  // namespace

void starveAllocation(long failing) {
    failingAt = failing;
    counted = 0;
}

long allocationsSinceStarving() { return counted; }

// The rest goes through the ordinary operators, so that every release still matches its
// allocation for the sanitizers.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (starved()) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (starved()) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
