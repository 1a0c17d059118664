// TerminalSearch: what a person at a terminal gets around each search.
#ifndef PLAYSEARCH_TOOL_TERMINALSEARCH_H
#define PLAYSEARCH_TOOL_TERMINALSEARCH_H

#include <termios.h>

#include <cstdio>
#include <string>

#include "tool/SearchListener.h"

class Pager;

/// Pages each search (when given a pager), stops it at Ctrl-C (when `interruptible`: the signal
/// is caught, see InterruptSignal) with `(search stopped)` on `errors`, and after each search
/// that ran to its end writes its summary to `summary` (none for no summary). While an
/// interruptible search runs, the terminal at descriptor `terminal` keeps what is on its way to
/// the screen when Ctrl-C is typed, instead of dropping it mid-row (NOFLSH).
class TerminalSearch final : public SearchListener {
public:
    TerminalSearch(Pager* pager, bool interruptible, int terminal, std::FILE* summary,
                   std::FILE* errors);

    void searchStarting() override;
    bool stopWanted() override;
    void searchEnded(int lines, int plays, bool stopped) override;

    /// "no line found", or "N lines found in P plays" (singular for 1), the numbers grouped by
    /// thousands with a space: 3 999, 1 000 000.
    static std::string summaryText(int lines, int plays);

private:
    Pager* pager;
    bool interruptible;
    int terminal;
    termios saved = {};  ///< The terminal's mode before the search.
    bool changed = false;
    std::FILE* summary;
    std::FILE* errors;
};

#endif
