// OutputOptions: the output options of a run, as the command line gives them.
#ifndef PLAYSEARCH_TOOL_OUTPUTOPTIONS_H
#define PLAYSEARCH_TOOL_OUTPUTOPTIONS_H

/// What the user asked of the output; SearchOutput turns it into a writer and a prompt.
struct OutputOptions {
    enum class Colour { never, always, automatic };
    enum class CountBy { none, play, act, scene, speaker };

    bool json = false;                ///< JSON Lines instead of the text reports
    bool count = false;               ///< one count a search string instead of the reports
    CountBy countBy = CountBy::none;  ///< counts by group instead of the reports
    bool oneLine = false;             ///< one row a found line instead of the reports
    bool csv = false;                 ///< the JSON fields as CSV rows instead of the reports
    int context = -1;  ///< lines before and after each found line; negative when not asked
    Colour colour = Colour::never;
    bool allText = false;       ///< the plays are searched with all their text
    bool stringsGiven = false;  ///< the strings come from a list: no prompt at all
};

#endif
