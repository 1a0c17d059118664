// StreamLineSource: search lines read from a C stream (a pipe, a file, a terminal unedited).
#ifndef PLAYSEARCH_TOOL_STREAMLINESOURCE_H
#define PLAYSEARCH_TOOL_STREAMLINESOURCE_H

#include <cstddef>
#include <cstdio>

#include "tool/LineSource.h"

/// Splits a stream into lines at its line feeds, a piece of at most a few kilobytes at a time,
/// so that a line of any length costs the source no more than that. Every piece ends right
/// after a zero byte: nothing past one is taken from the stream before the reader has seen it.
class StreamLineSource final : public LineSource {
public:
    /// Reads from `input`, which is kept, not owned; none reads as an empty stream.
    explicit StreamLineSource(std::FILE* input) : input(input) {}

    bool readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                   int& readError) override;

private:
    std::FILE* input;
    char piece[4096];
};

#endif
