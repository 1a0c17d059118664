// SearchListener: what the session tells of each search, and asks, beside its reports.
#ifndef PLAYSEARCH_TOOL_SEARCHLISTENER_H
#define PLAYSEARCH_TOOL_SEARCHLISTENER_H

/// For what a person at a terminal gets on top of the reports (a pager, a summary, Ctrl-C), so
/// that the session knows nothing of terminals and a pipe gets the same bytes as without it.
class SearchListener {
public:
    virtual ~SearchListener() = default;

    /// Before the first report of a search string.
    virtual void searchStarting() = 0;
    /// Asked before each report: true stops the search there, the reports before it whole.
    virtual bool stopWanted() = 0;
    /// After the search, its output flushed: `lines` lines were found in `plays` plays, unless
    /// it was `stopped` (by stopWanted) before its end.
    virtual void searchEnded(int lines, int plays, bool stopped) = 0;
};

#endif
