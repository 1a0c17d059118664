// LineSource: where a search session takes its lines from, a piece at a time.
#ifndef PLAYSEARCH_TOOL_LINESOURCE_H
#define PLAYSEARCH_TOOL_LINESOURCE_H

#include <cstddef>

/// An interface so that the session needs no knowledge of streams or line editing, and tests
/// can hand it lines of their own. The source only splits its input into lines; the session
/// applies its own rules to the bytes given, and stops asking once a line is decided.
class LineSource {
public:
    virtual ~LineSource() = default;

    /// Reads the next piece of the current line: `length` bytes at `bytes`, which belong to the
    /// source and stay valid until the next call, and `lineEnded` when the line feed that ends
    /// the line came right after them (it is not among them). A line may come in any number of
    /// pieces, an empty one among them. A source that must not be read past a zero byte ends
    /// its piece right after one. False at the end of input, with `readError` 0 (a line it
    /// ends has no line feed), or when reading failed, with its errno.
    virtual bool readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                           int& readError) = 0;
};

#endif
