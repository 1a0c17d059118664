// Pager: a search's output through $PAGER when it takes more rows than the terminal has.
#ifndef PLAYSEARCH_TOOL_PAGER_H
#define PLAYSEARCH_TOOL_PAGER_H

#include <sys/types.h>
#include <csignal>

#include <cstddef>
#include <cstdio>
#include <string>

/// A stream for everything the session writes to a terminal. Between searches it writes
/// straight through (the prompt). During a search it holds the output until it takes more rows
/// than the terminal has (or at once for `always`); then it starts the pager, hands it what was
/// held and the rest as it comes, and at the search's end closes the pager's input and waits
/// for the pager to end, so that the prompt follows it. A search that fits is written as it
/// would be without a pager. The pager gets the very bytes a pipe would. A pager that cannot be
/// started means writing straight through; a pager that ends early (the person quit it) takes
/// the rest of the search's output without a word, and quit() says so.
class Pager {
public:
    enum class Mode { never, automatic, always };

    /// Pages onto the terminal at descriptor `terminal` with `given` (the value of PAGER; none
    /// or empty for `less -FRX`). A command with characters the shell would read (quotes, `|`,
    /// `$` and the like) is run by `/bin/sh -c`, any other split at its blanks and run itself;
    /// only the latter can be told not to have started.
    Pager(Mode mode, int terminal, const char* given);
    /// Closes the stream (see close) and waits for a pager still running.
    ~Pager();
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;

    /// The stream to write to; none when it could not be made (then write to the terminal's
    /// own stream instead). Made at the first call.
    std::FILE* stream();
    /// Closes the stream, writing what it holds; false with errno when writing failed.
    bool close();

    /// A search begins.
    void begin();
    /// Whether the pager of this search has ended before the search: nothing more is shown.
    bool quit() const { return state == State::discarding; }
    /// The search has ended and its output is flushed into the stream: what is held goes to
    /// the terminal, or the pager's input is closed and the pager waited for. False with errno
    /// when writing to the terminal failed; every later write to the stream, and close, fail
    /// then too.
    bool end();

    /// The rows that `bytes` take on a terminal `columns` wide, starting at column `column`
    /// (updated, 0 after a line end): a line end ends a row, and a row full before it wraps.
    /// Tabs stop every 8 columns, each character (not byte) of UTF-8 takes one column, and
    /// escape sequences (colour) take none.
    static std::size_t rows(const char* bytes, std::size_t length, int columns, int& column,
                            bool& inEscape);

private:
    enum class State { direct, holding, paging, discarding };

    static ssize_t writeThrough(void* cookie, const char* bytes, std::size_t length);
    ssize_t take(const char* bytes, std::size_t length);
    /// Starts the pager with its input on a pipe; false when it could not be started.
    bool startPager();
    /// Writes all of `length` bytes to `descriptor`; false with errno on a failure.
    static bool writeAll(int descriptor, const char* bytes, std::size_t length);
    /// Closes the pager's input and waits for it; restores SIGPIPE.
    void stopPager();

    Mode mode;
    int terminal;
    std::string command;
    std::FILE* paged = nullptr;
    bool made = false;
    State state = State::direct;
    std::string held;  ///< The search's output so far, while holding.
    std::size_t heldRows = 0;
    int column = 0;
    bool inEscape = false;
    int terminalRows = 0;
    int terminalColumns = 0;
    pid_t child = -1;
    int pipeInput = -1;                ///< The writing end of the pager's input.
    struct sigaction brokenPipe = {};  ///< SIGPIPE's action before the pager started...
    bool pipeIgnored = false;          ///< ... while it is ignored for the pager.
    int failure = 0;                   ///< The errno of held output that could not be written.
};

#endif
