// FailingOutput: an output stream that fills up after a budget of bytes.
#ifndef PLAYSEARCH_TESTS_SUPPORT_FAILINGOUTPUT_H
#define PLAYSEARCH_TESTS_SUPPORT_FAILINGOUTPUT_H

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

/// An output stream that takes `budget` bytes, then fails every write with ENOSPC; counts the
/// write calls that came after the first failure.
class FailingOutput {
public:
    explicit FailingOutput(std::size_t budget) : budget(budget) {
        cookie_io_functions_t functions{};
        functions.write = [](void* self, const char*, std::size_t size) -> ssize_t {
            return static_cast<FailingOutput*>(self)->take(size);
        };
        stream = fopencookie(this, "w", functions);
        std::setvbuf(stream, nullptr, _IONBF, 0);  // every write reaches take at once
    }
    ~FailingOutput() { std::fclose(stream); }
    FailingOutput(const FailingOutput&) = delete;
    FailingOutput& operator=(const FailingOutput&) = delete;

    std::FILE* get() const { return stream; }
    std::string written;
    int writesAfterFailure = 0;

private:
    ssize_t take(std::size_t size) {
        if (failed || written.size() + size > budget) {
            writesAfterFailure += failed ? 1 : 0;
            failed = true;
            errno = ENOSPC;
            return -1;
        }
        written.append(size, '.');
        return static_cast<ssize_t>(size);
    }
    std::size_t budget;
    bool failed = false;
    std::FILE* stream = nullptr;
};

#endif
