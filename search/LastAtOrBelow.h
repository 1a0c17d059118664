// lastAtOrBelow: the look-up that takes an offset back to its entry in an ascending table.
#ifndef PLAYSEARCH_SEARCH_LASTATORBELOW_H
#define PLAYSEARCH_SEARCH_LASTATORBELOW_H

#include <cstdint>

/// The last index i in [from, count) with table[i] <= value, given table[from] <= value and the
/// table in ascending order. Gallops from `from`, since hits come in order and the next one is
/// mostly near the last: the look-ups of all hits in a play cost about one pass over the table.
inline std::uint32_t lastAtOrBelow(const std::uint32_t* table, std::uint32_t count,
                                   std::uint32_t from, std::uint32_t value) {
    std::uint32_t low = from;  // table[low] <= value
    std::uint32_t step = 1;
    while (step < count - low && table[low + step] <= value) {
        low += step;
        step *= 2;
    }
    std::uint32_t high = step < count - low ? low + step : count;  // table[high] > value or end
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (table[middle] <= value) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

#endif
