// TerminalTool: openpty, fork and exec around the playsearch binary.
#include "TerminalTool.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "ToolProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// Goes through duration_cast because a count of seconds held as a double does not convert
// implicitly to the clock's integer ticks.
Clock::time_point after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Clamped at 0 because poll() takes a negative timeout as "wait forever". Whole milliseconds only:
// with 0.9 ms left this already gives 0, which the waiting loops treat as time up.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Would make typing behave differently (vi keys, Ctrl-A ending the input) if it were read.
const char editorConfiguration[] =
    "bind -v\n"
    "bind ^A ed-end-of-file\n"
    "bind ^I ed-complete\n"
    "playsearch:bind -v\n";

}  // namespace

bool TerminalTool::available(std::string& reason) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(master);
    close(slave);
    return true;
}

// Each early return leaves pid at -1, so started() is false, and the destructor releases whatever
// was acquired by then.
TerminalTool::TerminalTool(const std::string& directory, const std::vector<std::string>& arguments,
                           Pipe pipe, const std::vector<std::string>& environment,
                           bool errorsOnTerminal) {
    // mkdtemp() fills in the X's in place, so the name has to be a writable array. `home` is set
    // only once the directory exists, and the destructor relies on that.
    char homeName[] = "/tmp/playsearch-home-XXXXXX";
    if (mkdtemp(homeName) == nullptr) return;
    home = homeName;
    std::ofstream(home + "/.editrc") << editorConfiguration;

    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
    int pipeEnds[2] = {-1, -1};
    if (pipe != Pipe::none && ::pipe(pipeEnds) != 0) return;
    const std::vector<std::string> command = toolCommand(arguments);
    pid = fork();
    if (pid == 0) {
        // Order matters: only a session leader can take a controlling terminal, and only a
        // controlling terminal turns the interrupt character into SIGINT for its foreground
        // processes.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(pipe == Pipe::input ? pipeEnds[0] : slave, 0);
        dup2(pipe == Pipe::output ? pipeEnds[1] : slave, 1);
        // Opened whichever way standard error goes, so with `errorsOnTerminal` the file exists but
        // stays empty.
        const int errors = open((home + "/errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errorsOnTerminal ? slave : errors, 2);
        // An ignored signal stays ignored across exec, so the program starts with this setting.
        signal(SIGHUP, SIG_IGN);
        // The child must drop its copies of the master and the pipe ends. A master still open here
        // would keep hangUp() from hanging up the terminal, and a spare writing end of the input
        // pipe would hide the end of input.
        for (int fd = 3; fd < 256; ++fd) close(fd);
        setenv("TERM", "xterm", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("EDITRC", (home + "/.editrc").c_str(), 1);
        setenv("LC_ALL", "C", 1);  // the editor must still take UTF-8 keys
        setenv("PAGER", "cat", 1);
        // Applied after the defaults and with overwriting on, so the caller's settings win. The
        // split is at the first '=': "A=b=c" sets A to "b=c".
        for (const std::string& setting : environment) {
            const std::size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        execInChild(directory, command);
    }
    // The parent keeps only its own end, so the pipe reports its end once the program's side is
    // closed. The slave stays open here too, because interrupt() and waitForEditor() read the
    // terminal mode through it.
    if (pipe == Pipe::input) {
        close(pipeEnds[0]);
        inputPipe = pipeEnds[1];
    } else if (pipe == Pipe::output) {
        close(pipeEnds[1]);
        outputPipe = pipeEnds[0];
    }
    // A write to a pipe whose reader has gone then fails instead of killing the test process. The
    // setting is process-wide and outlives this object.
    signal(SIGPIPE, SIG_IGN);
}

TerminalTool::~TerminalTool() {
    // Comes before the closing, since wait() still drains the master and the output pipe while the
    // program finishes.
    if (pid > 0) wait(5);
    for (int fd : {master, slave, inputPipe, outputPipe})
        if (fd >= 0) close(fd);
    if (!home.empty()) {
        // The files go first because rmdir() removes only an empty directory.
        unlink((home + "/.editrc").c_str());
        unlink((home + "/errors").c_str());
        rmdir(home.c_str());
    }
}

std::string TerminalTool::errors() const {
    std::ifstream file(home + "/errors", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void TerminalTool::interrupt() {
    // The terminal's own Ctrl-C: the interrupt character written to the master side.
    termios mode{};
    // With ISIG on, the terminal itself turns this character into a signal. With it off the
    // character would arrive as an ordinary key, so the signal is sent to the process directly, as
    // it is when the write fails.
    if (tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ISIG) != 0) {
        const char key = static_cast<char>(mode.c_cc[VINTR]);
        if (write(master, &key, 1) == 1) return;
    }
    kill(pid, SIGINT);
}

void TerminalTool::hangUp() {
    if (master < 0) return;
    close(master);
    // poll() skips negative descriptors, so readAvailable() keeps working after the hang-up.
    master = -1;
}

bool TerminalTool::readAvailable(int milliseconds) {
    // Standard output is the pipe when there is one; the terminal is drained all the same, so
    // that its echo never fills it up.
    pollfd ready[2] = {{master, POLLIN, 0}, {outputPipe, POLLIN, 0}};
    const int count = outputPipe >= 0 ? 2 : 1;
    if (poll(ready, static_cast<nfds_t>(count), milliseconds) <= 0) return false;
    bool gotAny = false;
    char buffer[4096];
    for (int i = 0; i < count; ++i) {
        // POLLHUP counts as well, because a closed pipe may still hold unread bytes; once they are
        // gone, read() gives 0 and nothing is reported.
        if ((ready[i].revents & (POLLIN | POLLHUP)) == 0) continue;
        const ssize_t got = read(ready[i].fd, buffer, sizeof buffer);
        if (got <= 0) continue;
        // Set for drained terminal echo too, so true does not mean that `seen` has grown.
        gotAny = true;
        const bool isStandardOutput = ready[i].fd == (outputPipe >= 0 ? outputPipe : master);
        if (!isStandardOutput) continue;
        for (ssize_t k = 0; k < got; ++k)
            if (buffer[k] != '\r') seen += buffer[k];
    }
    return gotAny;
}

bool TerminalTool::waitFor(const std::string& text, double seconds, std::size_t from) {
    const auto deadline = after(seconds);
    // Tests the tail of `seen` after each read, so `text` followed by more output in the same
    // chunk does not match. With `seen` at "> ", `text` "> " and `from` 2, at least 4 bytes are
    // needed, so the old prompt is not accepted.
    auto arrived = [&] {
        return seen.size() >= from + text.size() &&
               seen.compare(seen.size() - text.size(), text.size(), text) == 0;
    };
    while (!arrived() && millisecondsLeft(deadline) > 0) readAvailable(millisecondsLeft(deadline));
    return arrived();
}

bool TerminalTool::waitForAnywhere(const std::string& text, double seconds) {
    const auto deadline = after(seconds);
    while (seen.find(text) == std::string::npos && millisecondsLeft(deadline) > 0)
        readAvailable(millisecondsLeft(deadline));
    return seen.find(text) != std::string::npos;
}

bool TerminalTool::waitForEditor(double seconds) {
    const auto deadline = after(seconds);
    termios mode{};
    // Terminal settings belong to the terminal and not to a descriptor, so a mode the program sets
    // shows up through our slave. The 10 ms reads pace the loop and keep the output drained.
    while (tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ICANON) != 0) {
        if (millisecondsLeft(deadline) == 0) return false;
        readAvailable(10);
    }
    return (mode.c_lflag & ICANON) == 0;
}

void TerminalTool::type(const std::string& keys) {
    const int fd = inputPipe >= 0 ? inputPipe : master;
    if (write(fd, keys.data(), keys.size()) < 0) return;
}

int TerminalTool::wait(double seconds) {
    if (pid <= 0) return -1;
    // Gives a program that reads its input to the end the chance to finish by itself.
    if (inputPipe >= 0) {
        close(inputPipe);
        inputPipe = -1;
    }
    const auto deadline = after(seconds);
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (millisecondsLeft(deadline) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            break;
        }
        // Serves as the pause between checks and also empties the terminal and pipe, so that a
        // program with much to write does not block and run into the deadline.
        readAvailable(10);
    }
    // Collects what was written between the last read and the exit.
    while (readAvailable(0)) {
    }
    // The process is reaped and its number may be reused; a second wait(), or the destructor, then
    // leaves it alone.
    pid = -1;
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    // The shell's convention: a program killed here by SIGKILL (9) gives 137.
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}
