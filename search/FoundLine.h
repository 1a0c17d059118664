// FoundLine: what a report writer is told of one found line.
#ifndef PLAYSEARCH_SEARCH_FOUNDLINE_H
#define PLAYSEARCH_SEARCH_FOUNDLINE_H

#include <cstddef>

#include "plays/PlayNumbering.h"
#include "search/LineHit.h"
#include "search/MatchSpan.h"

class PlayElement;

/// A found line with its running number in the search, its play and the play's place, the
/// spans of its matches and the lines around it that the reports show.
struct FoundLine {
    int occurrence;    ///< From 1 in each search.
    int playNumber;    ///< The slot's position among the paths, from 1.
    const char* path;  ///< The play's path as given; none when the session has no paths.
    const PlayElement* play;
    LineHit hit;
    /// The matches in the line's own text (with --across-lines, the parts of the speech's
    /// matches that lie in it), when the search was asked for them; else none. Valid during
    /// the call that is handed the line.
    const MatchSpan* spans;
    std::size_t spanCount;
    /// The lines [contextBegin, contextEnd) of the speech around the found one (itself among
    /// them), clipped to the speech; empty when no context was asked for.
    int contextBegin;
    int contextEnd;
    /// The numbers the reports show for the hit's places, and its line's citation; none: each
    /// place's own.
    const PlayNumbering* numbering = nullptr;

    const PlayNumbering& numbers() const {
        return numbering != nullptr ? *numbering : PlayNumbering::byPlace();
    }
};

#endif
