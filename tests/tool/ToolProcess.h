// ToolProcess: runs the built playsearch binary as a user or a script would.
#ifndef PLAYSEARCH_TESTS_TOOL_TOOLPROCESS_H
#define PLAYSEARCH_TESTS_TOOL_TOOLPROCESS_H

#include <string>
#include <vector>

/// What one run of the program left behind.
struct ToolResult {
    std::string standardOutput;
    std::string standardError;
    int status = -1;  ///< exit status, or 128 + signal number
};

/// The program and the words put before it (from PLAYSEARCH_TEST_LAUNCHER, e.g. a memory
/// checker), split at white space.
std::vector<std::string> toolCommand(const std::vector<std::string>& arguments);

/// In a forked child: changes to `directory` and executes `command` (its first word looked up on
/// the PATH); never returns (status 126 or 127 when it cannot).
[[noreturn]] void execInChild(const std::string& directory,
                              const std::vector<std::string>& command);

/// Runs the program in `directory` with `arguments`, feeding `input` on standard input. A
/// non-zero `addressSpaceLimit` caps the program's virtual memory, in bytes.
ToolResult runTool(const std::string& directory, const std::vector<std::string>& arguments,
                   const std::string& input, unsigned long addressSpaceLimit = 0);

/// Where a run's standard streams lead when not to the captured files of runTool.
struct ToolStreams {
    std::string inputPath;   ///< standard input read from here instead of `input` (a folder, say)
    std::string outputPath;  ///< standard output written here instead of captured (/dev/full)
    std::string errorPath;   ///< the same for standard error
    /// Standard output is a pipe whose reading end is closed before the program starts.
    bool outputIntoClosedPipe = false;
    /// `input` comes through a pipe that stays open, so only the program itself ends the run.
    bool inputStaysOpen = false;
    /// The program starts with SIGPIPE ignored, as many parents leave it; else its default.
    bool ignoreBrokenPipe = false;
    double seconds = 60;                  ///< then the program is killed (status 128 + 9)
    unsigned long addressSpaceLimit = 0;  ///< as for runTool
};

/// runTool with the streams led elsewhere.
ToolResult runToolWith(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::string& input, const ToolStreams& streams);

/// A running program whose standard input and output are pipes, for driving it step by step.
class InteractiveTool {
public:
    InteractiveTool(const std::string& directory, const std::vector<std::string>& arguments);
    ~InteractiveTool();
    InteractiveTool(const InteractiveTool&) = delete;
    InteractiveTool& operator=(const InteractiveTool&) = delete;

    /// Reads standard output until what has arrived since the last call ends with `text`, or
    /// `seconds` pass; returns what arrived, and sets `found`.
    std::string readUntil(const std::string& text, double seconds, bool& found);
    void send(const std::string& text);
    void closeInput();
    /// Waits for the exit (killing the program after `seconds`) and gives its status.
    int wait(double seconds);

private:
    int pid = -1;
    int toChild = -1;
    int fromChild = -1;
};

#endif
