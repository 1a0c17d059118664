// OutputOptions: the output options of a run, as the command line gives them.
#ifndef PLAYSEARCH_TOOL_REPORT_OUTPUTOPTIONS_H
#define PLAYSEARCH_TOOL_REPORT_OUTPUTOPTIONS_H

/// What the user asked of the output; SearchOutput turns it into a writer and a prompt, and the
/// writers lay their reports out by it.
struct OutputOptions {
    enum class Colour { never, always, automatic };

    bool json = false;   ///< JSON Lines instead of the text reports
    bool count = false;  ///< one count a search string instead of the reports
    /// Lines of the same speech shown before and after each found line; negative when not
    /// asked, and then the JSON has no context arrays at all.
    int context = -1;
    /// Whether the matched bytes of a line row are wrapped in the terminal's bold red. A writer
    /// is handed it decided, `always` or `never`: SearchOutput settles `automatic`.
    Colour colour = Colour::never;
    bool stringsGiven = false;  ///< the strings come from a list: no prompt at all
};

#endif
