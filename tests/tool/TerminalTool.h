// TerminalTool: runs the built playsearch binary on a pseudo-terminal, as a person would.
#ifndef PLAYSEARCH_TESTS_TOOL_TERMINALTOOL_H
#define PLAYSEARCH_TESTS_TOOL_TERMINALTOOL_H

#include <string>
#include <vector>

/// The program with its standard input and output on a fresh pseudo-terminal (or one of them on
/// a pipe), standard error to a file. Its HOME holds an editor configuration file that would
/// change the keys if it were ever read. It starts with SIGHUP ignored, so that a hang-up
/// reaches it as a failed read. Every wait is bounded in time.
class TerminalTool {
public:
    enum class Pipe { none, input, output };  ///< which standard stream is a pipe instead

    /// `environment` holds NAME=VALUE settings on top of the tool's own (PAGER is `cat`
    /// unless set there, so that paging shows the same bytes); `errorsOnTerminal` puts standard
    /// error on the terminal too, where output() shows it.
    TerminalTool(const std::string& directory, const std::vector<std::string>& arguments,
                 Pipe pipe = Pipe::none, const std::vector<std::string>& environment = {},
                 bool errorsOnTerminal = false);
    ~TerminalTool();
    TerminalTool(const TerminalTool&) = delete;
    TerminalTool& operator=(const TerminalTool&) = delete;

    /// Whether this machine gives out pseudo-terminals (a bare chroot may not); if not, why.
    static bool available(std::string& reason);

    /// False when no pseudo-terminal could be had or the program did not start.
    bool started() const { return pid > 0; }

    /// Reads the program's standard output until all of it so far ends with `text`, carriage
    /// returns dropped, and `text` began at or after byte `from` of it (so that a prompt seen
    /// before keys were typed is not taken for the next one); false if `seconds` pass first.
    bool waitFor(const std::string& text, double seconds, std::size_t from = 0);
    /// Reads the program's standard output, a chunk at a time, until `text` has arrived anywhere
    /// in it; false if `seconds` pass first. Leaves the rest unread, so a long output blocks.
    bool waitForAnywhere(const std::string& text, double seconds);
    /// Waits until the terminal is out of canonical mode, that is, an editor waits for keys.
    bool waitForEditor(double seconds);
    /// Types `keys` on the terminal, or writes them to the input pipe.
    void type(const std::string& keys);
    /// Everything the program wrote to its standard output so far, carriage returns dropped.
    const std::string& output() const { return seen; }
    /// Everything the program wrote to its standard error so far.
    std::string errors() const;
    /// Sends SIGINT to the terminal's foreground processes, as Ctrl-C typed there does.
    void interrupt();
    /// Closes the terminal's master side, as a terminal window that is closed does.
    void hangUp();
    /// Waits for the exit (killing the program after `seconds`) and gives its status.
    int wait(double seconds);

private:
    /// Reads what is there within `milliseconds`; false if nothing came.
    bool readAvailable(int milliseconds);

    int pid = -1;
    int master = -1;
    int slave = -1;
    int inputPipe = -1;   ///< our end, when standard input is a pipe
    int outputPipe = -1;  ///< our end, when standard output is a pipe
    std::string home;
    std::string seen;
};

#endif
