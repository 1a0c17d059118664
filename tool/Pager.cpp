// Pager: a cookie stream that holds, writes through or pipes to the pager, search by search.
#include "tool/Pager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Without PAGER: quit when it all fits after all, keep colour, leave the screen as it is.
const char defaultCommand[] = "less -FRX";

/// Whether the shell would read `command` otherwise than as blank-separated words.
bool needsShell(const std::string& command) {
    return command.find_first_of("|&;<>()$`\\\"'*?[]#~=%{}!\n") != std::string::npos;
}

std::vector<std::string> words(const std::string& command) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = command.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = command.find_first_of(" \t", at);
        found.push_back(command.substr(at, end - at));
        at = end;
    }
    return found;
}

}  // namespace

Pager::Pager(Mode mode, int terminal, const char* given)
    : mode(mode),
      terminal(terminal),
      command(given != nullptr && *given != '\0' ? given : defaultCommand) {}

Pager::~Pager() {
    close();
    stopPager();
}

std::FILE* Pager::stream() {
    if (made) return paged;
    made = true;
    const cookie_io_functions_t functions = {nullptr, &Pager::writeThrough, nullptr, nullptr};
    paged = fopencookie(this, "w", functions);
    return paged;
}

bool Pager::close() {
    if (paged == nullptr) return failure == 0;
    const bool closed = std::fclose(paged) == 0;
    paged = nullptr;
    if (failure != 0) errno = failure;
    return closed && failure == 0;
}

void Pager::begin() {
    state = State::direct;
    if (mode == Mode::never) return;
    winsize size{};
    const bool known = ioctl(terminal, TIOCGWINSZ, &size) == 0 && size.ws_row > 0;
    // Without a size there is no telling whether the output fits: only `always` pages then.
    if (!known && mode != Mode::always) return;
    terminalRows = known ? size.ws_row : 0;
    terminalColumns = known && size.ws_col > 0 ? size.ws_col : 80;
    held.clear();
    heldRows = 0;
    column = 0;
    inEscape = false;
    state = State::holding;
}

bool Pager::end() {
    const State was = state;
    state = State::direct;
    if (was == State::paging || was == State::discarding) {
        stopPager();
        return true;
    }
    // It fitted (or there was nothing to page).
    const bool written = writeAll(terminal, held.data(), held.size());
    held.clear();
    // The stream has taken these bytes already: from now on it fails, so that the loss is told.
    if (!written) failure = errno != 0 ? errno : EIO;
    return written;
}

ssize_t Pager::writeThrough(void* cookie, const char* bytes, std::size_t length) {
    return static_cast<Pager*>(cookie)->take(bytes, length);
}

ssize_t Pager::take(const char* bytes, std::size_t length) {
    const auto all = static_cast<ssize_t>(length);
    if (failure != 0) {
        errno = failure;
        return -1;
    }
    switch (state) {
        case State::direct:
            return writeAll(terminal, bytes, length) ? all : -1;
        case State::discarding:
            return all;
        case State::paging:
            if (writeAll(pipeInput, bytes, length)) return all;
            if (errno != EPIPE) return -1;
            state = State::discarding;
            return all;
        case State::holding:
            break;
    }
    held.append(bytes, length);
    heldRows += rows(bytes, length, terminalColumns, column, inEscape);
    const std::size_t shown = heldRows + (column > 0 ? 1 : 0);
    if (mode != Mode::always && shown <= static_cast<std::size_t>(terminalRows)) return all;
    if (!startPager()) {
        // No pager: the search is written as if there were none.
        state = State::direct;
        const bool written = writeAll(terminal, held.data(), held.size());
        held.clear();
        return written ? all : -1;
    }
    state = State::paging;
    const bool written = writeAll(pipeInput, held.data(), held.size());
    held.clear();
    if (written) return all;
    if (errno != EPIPE) return -1;
    state = State::discarding;
    return all;
}

std::size_t Pager::rows(const char* bytes, std::size_t length, int columns, int& column,
                        bool& inEscape) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (inEscape) {
            // ESC [ parameters, ended by a letter.
            if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) inEscape = false;
            continue;
        }
        if (byte == '\n') {
            ++count;
            column = 0;
            continue;
        }
        if (byte == 0x1B) {
            inEscape = true;
            continue;
        }
        if ((byte & 0xC0) == 0x80) continue;  // the rest of a character
        if (byte != '\t' && column + 1 > columns) {
            ++count;
            column = 0;
        }
        column += byte == '\t' ? 8 - column % 8 : 1;
        if (column > columns) column = columns;  // a tab never wraps: it stops at the edge
    }
    return count;
}

bool Pager::startPager() {
    int input[2] = {-1, -1};
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    const bool shell = needsShell(command);
    const std::vector<std::string> argumentWords =
        shell ? std::vector<std::string>() : words(command);
    std::vector<char*> arguments;
    static char shellName[] = "sh";
    static char shellFlag[] = "-c";
    if (shell) {
        arguments = {shellName, shellFlag, &command[0]};
    } else {
        for (const std::string& word : argumentWords)
            arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);
    if (arguments.size() < 2) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    // Quitting the pager closes its input: that is the end of the paging, not of the run.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &brokenPipe);
    pipeIgnored = true;

    // Spawned rather than forked, so that nothing of this process (its buffered streams among
    // it) runs in the child, and a pager that cannot be run is told here.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t started = -1;
    const int failed =
        shell ? posix_spawn(&started, "/bin/sh", &actions, &attributes, arguments.data(), environ)
              : posix_spawnp(&started, arguments[0], &actions, &attributes, arguments.data(),
                             environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    pipeInput = input[1];
    child = failed == 0 ? started : -1;
    if (failed == 0) return true;
    stopPager();
    return false;
}

bool Pager::writeAll(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

void Pager::stopPager() {
    if (pipeInput >= 0) {
        ::close(pipeInput);
        pipeInput = -1;
    }
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    child = -1;
    if (pipeIgnored) sigaction(SIGPIPE, &brokenPipe, nullptr);
    pipeIgnored = false;
}
