// ToolProcess: fork, exec and pipes around the playsearch binary.
#include "ToolProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

// Exit codes pass through unchanged; death by a signal becomes 128 plus its number, so SIGKILL (9)
// gives 137.
int decodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// Reads until the end or an error, so on a pipe it would block while a writer remains. Here it is
// given regular files.
std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// Gives back the name, which the caller must unlink, and through `fd` a descriptor open for
// reading and writing.
std::string temporaryFile(const std::string& contents, int& fd) {
    char name[] = "/tmp/playsearch-test-XXXXXX";
    fd = mkstemp(name);
    if (fd >= 0 && !contents.empty()) {
        std::size_t at = 0;
        // write() may take only part of the data, so the loop goes on from where it stopped.
        while (at < contents.size()) {
            const ssize_t put = write(fd, contents.data() + at, contents.size() - at);
            if (put <= 0) break;
            at += static_cast<std::size_t>(put);
        }
        // The child inherits this descriptor with its offset and would otherwise start reading at
        // the end.
        lseek(fd, 0, SEEK_SET);
    }
    return name;
}

/// Waits for `pid`, killing it once `seconds` have passed; gives the raw status.
int waitBounded(pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int raw = 0;
    // WNOHANG returns 0 while the program still runs, which lets the loop check the clock every 5
    // ms. After the kill, a blocking waitpid() reaps the process and fetches its status.
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return raw;
}

// Captured output goes to scratch files rather than pipes: the parent reads nothing until the
// program has ended, and a full pipe would block the program by then.
ToolResult runProgram(const std::string& directory, const std::vector<std::string>& arguments,
                      const std::string& input, const ToolStreams& streams,
                      unsigned long addressSpaceLimit) {
    ToolResult result;
    std::vector<std::string> scratchFiles;
    int in = -1, out = -1, err = -1;
    int inputFeed = -1;  // the writing end of a pipe that stays open until the program ends
    if (!streams.inputPath.empty()) {
        in = open(streams.inputPath.c_str(), O_RDONLY);
    } else if (streams.inputStaysOpen) {
        int ends[2];
        if (pipe(ends) == 0) {
            in = ends[0];
            inputFeed = ends[1];
            // Small inputs only: the pipe must take it all before the program starts.
            if (write(inputFeed, input.data(), input.size()) < 0) close(inputFeed);
        }
    } else {
        scratchFiles.push_back(temporaryFile(input, in));
    }
    const bool captureOutput = streams.outputPath.empty() && !streams.outputIntoClosedPipe;
    if (!streams.outputPath.empty()) {
        out = open(streams.outputPath.c_str(), O_WRONLY);
    } else if (streams.outputIntoClosedPipe) {
        int ends[2];
        if (pipe(ends) == 0) {
            // With the reading end closed before the fork, the program's first write already meets
            // a broken pipe.
            close(ends[0]);
            out = ends[1];
        }
    } else {
        scratchFiles.push_back(temporaryFile("", out));
    }
    const bool captureError = streams.errorPath.empty();
    if (captureError) {
        scratchFiles.push_back(temporaryFile("", err));
    } else {
        err = open(streams.errorPath.c_str(), O_WRONLY);
    }

    const std::vector<std::string> command = toolCommand(arguments);
    const pid_t pid = fork();
    if (pid == 0) {
        // Set explicitly both ways, because an ignored SIGPIPE is inherited through fork and exec,
        // and the InteractiveTool constructor ignores it for the whole test process.
        signal(SIGPIPE, streams.ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (inputFeed >= 0) close(inputFeed);
        // 0 means no limit. Set after the fork, it binds the child alone and carries over to the
        // program it executes.
        if (addressSpaceLimit != 0) {
            const rlimit limit{addressSpaceLimit, addressSpaceLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execInChild(directory, command);
    }
    if (pid > 0) result.status = decodeStatus(waitBounded(pid, streams.seconds));
    // Closed only after the wait, so the program never sees the end of its input while it runs.
    if (inputFeed >= 0) close(inputFeed);
    if (captureOutput) {
        // Parent and child share one file offset, which the program's writes have moved to the
        // end.
        lseek(out, 0, SEEK_SET);
        result.standardOutput = readAll(out);
    }
    if (captureError) {
        lseek(err, 0, SEEK_SET);
        result.standardError = readAll(err);
    }
    for (int fd : {in, out, err})
        if (fd >= 0) close(fd);
    for (const std::string& name : scratchFiles) unlink(name.c_str());
    return result;
}

}  // namespace

// Never returns. The failure codes follow the shell: 126 when the directory cannot be entered, 127
// when the command cannot be executed. _exit() skips the exit handlers and stream buffers copied
// from the test process, which would otherwise run or be flushed twice.
void execInChild(const std::string& directory, const std::vector<std::string>& command) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    // `argv` only points into `command`, which must stay unchanged until the exec.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The launcher is split at white space with no regard for quotes: "wrapper -q" gives wrapper, -q,
// the binary, then the arguments. Unset or blank, it adds nothing.
std::vector<std::string> toolCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    if (const char* launcher = std::getenv("PLAYSEARCH_TEST_LAUNCHER")) {
        std::istringstream words(launcher);
        std::string word;
        while (words >> word) command.push_back(word);
    }
    command.push_back(PLAYSEARCH_BINARY);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

ToolResult runTool(const std::string& directory, const std::vector<std::string>& arguments,
                   const std::string& input, unsigned long addressSpaceLimit) {
    ToolStreams streams;
    streams.seconds = 3600;  // the test's own time limit governs
    return runProgram(directory, arguments, input, streams, addressSpaceLimit);
}

ToolResult runToolWith(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::string& input, const ToolStreams& streams) {
    return runProgram(directory, arguments, input, streams, streams.addressSpaceLimit);
}

// When a pipe cannot be made, nothing is forked.
InteractiveTool::InteractiveTool(const std::string& directory,
                                 const std::vector<std::string>& arguments) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    const std::vector<std::string> command = toolCommand(arguments);
    pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 2);
        // The child's own copy of the writing end would keep it from ever seeing the end of its
        // input, even after closeInput().
        close(input[1]);
        close(output[0]);
        execInChild(directory, command);
    }
    // Likewise, readUntil() can notice the program's exit only if no writing end of the output
    // pipe stays open here.
    close(input[0]);
    close(output[1]);
    toChild = input[1];
    fromChild = output[0];
    signal(SIGPIPE, SIG_IGN);
}

InteractiveTool::~InteractiveTool() {
    // Ending the input and closing the output come before the wait: a program blocked on either
    // one is released and can exit within the 5 seconds.
    closeInput();
    if (fromChild >= 0) close(fromChild);
    if (pid > 0) wait(5);
}

// Returns what this call read, also when `text` did not come; bytes from earlier calls are not
// searched. The match must end the data, but may be spread over several reads.
std::string InteractiveTool::readUntil(const std::string& text, double seconds, bool& found) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string arrived;
    found = false;
    while (!found) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Also keeps a negative timeout from poll(), which would wait without limit.
        if (left.count() <= 0) break;
        pollfd ready{fromChild, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t got = read(fromChild, buffer, sizeof buffer);
        if (got <= 0) break;
        arrived.append(buffer, static_cast<std::size_t>(got));
        found = arrived.size() >= text.size() &&
                arrived.compare(arrived.size() - text.size(), text.size(), text) == 0;
    }
    return arrived;
}

void InteractiveTool::send(const std::string& text) {
    // A failed write closes the input, after which further calls do nothing.
    if (toChild >= 0 && write(toChild, text.data(), text.size()) < 0) closeInput();
}

void InteractiveTool::closeInput() {
    if (toChild >= 0) close(toChild);
    // Makes repeated calls harmless, as when the destructor follows an explicit closeInput().
    toChild = -1;
}

// Reads no output meanwhile, so a program that fills the output pipe blocks until it is killed at
// the deadline. A second call gives -1.
int InteractiveTool::wait(double seconds) {
    if (pid <= 0) return -1;
    const int raw = waitBounded(pid, seconds);
    pid = -1;
    return decodeStatus(raw);
}
