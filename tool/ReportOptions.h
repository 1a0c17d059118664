// ReportOptions: how the reports of found lines are laid out.
#ifndef PLAYSEARCH_TOOL_REPORTOPTIONS_H
#define PLAYSEARCH_TOOL_REPORTOPTIONS_H

#include <climits>

/// What the writers add to the plain report of a found line.
struct ReportOptions {
    /// Lines of the same speech shown before and after the found line; negative for none, and
    /// then the JSON has no context arrays at all.
    int context = -1;
    /// Whether the matched bytes of a line row are wrapped in the terminal's bold red.
    bool colour = false;
    /// Whether the plays were searched with all their text: the text report then names every
    /// speaker of a speech, and the JSON tells each line's place in its scene and its kind.
    bool allText = false;

    /// The first line of context before line `line` (zero-based; maybe below 0, for the caller
    /// to clip), and the end of the context after it, which never overflows.
    int contextStart(int line) const { return line - context; }
    int contextEnd(int line) const {
        return context > INT_MAX - 1 - line ? INT_MAX : line + 1 + context;
    }
};

#endif
