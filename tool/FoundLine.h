// FoundLine: what a report writer is told of one found line.
#ifndef PLAYSEARCH_TOOL_FOUNDLINE_H
#define PLAYSEARCH_TOOL_FOUNDLINE_H

#include "plays/PlayNumbering.h"
#include "search/LineHit.h"

class PlayElement;

/// A found line with its running number in the search, its play and the play's place.
struct FoundLine {
    int occurrence;    ///< From 1 in each search.
    int playNumber;    ///< The slot's position among the paths, from 1.
    const char* path;  ///< The play's path as given; none when the session has no paths.
    const PlayElement* play;
    LineHit hit;
    /// The numbers the reports show for the hit's places, and its line's citation; none: each
    /// place's own.
    const PlayNumbering* numbering = nullptr;

    const PlayNumbering& numbers() const {
        return numbering != nullptr ? *numbering : PlayNumbering::byPlace();
    }
};

#endif
