// StarvedAllocation: makes one chosen allocation of the libraries fail, to show what a loss does.
#ifndef PLAYSEARCH_TESTS_SUPPORT_STARVEDALLOCATION_H
#define PLAYSEARCH_TESTS_SUPPORT_STARVEDALLOCATION_H

/// Counts the non-throwing allocations (`new (std::nothrow)`, the only kind the libraries make)
/// from this call on, and makes the `failing`-th of them (1 for the next) give none; 0 fails
/// none. A test that links StarvedAllocation.cpp gets these replacements of the global operators.
void starveAllocation(long failing);

/// The non-throwing allocations asked for since the last starveAllocation.
long allocationsSinceStarving();

#endif
