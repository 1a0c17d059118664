// MatchSpan: where one match lies in the text of a found line.
#ifndef PLAYSEARCH_SEARCH_MATCHSPAN_H
#define PLAYSEARCH_SEARCH_MATCHSPAN_H

#include <cstddef>

/// Byte offsets [begin, end) of one match in a line's own text. A found line's spans come
/// left to right and do not overlap; an empty one marks where an empty match stood.
struct MatchSpan {
    std::size_t begin;
    std::size_t end;
};

#endif
