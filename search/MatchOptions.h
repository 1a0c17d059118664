// MatchOptions: how every search string of a run is compared with the lines.
#ifndef PLAYSEARCH_SEARCH_MATCHOPTIONS_H
#define PLAYSEARCH_SEARCH_MATCHOPTIONS_H

#include <string>
#include <vector>

/// All off: the string is found byte for byte, case-sensitively, in each line on its own.
struct MatchOptions {
    bool ignoreCase = false;     ///< Unicode full case folding, canonical equivalence
    bool ignoreAccents = false;  ///< combining marks ignored, canonical equivalence
    bool word = false;           ///< only where neither side touches a word character
    bool regex = false;          ///< the string is a regular expression (RE2's syntax)
    bool acrossLines = false;    ///< a speech's lines as one text, each line end one space
    /// Only speeches whose speaker text equals one of these, compared with ignoreCase and
    /// ignoreAccents as set; none: every speech.
    std::vector<std::string> speakers;
    /// Also the lines of prologues, epilogues and inductions and the stage directions, of plays
    /// bound with all their text (AllTextSearch).
    bool allText = false;

    /// Whether the lines are searched in a folded or joined copy rather than as they lie.
    bool needsCopy() const { return ignoreCase || ignoreAccents || acrossLines; }
};

#endif
