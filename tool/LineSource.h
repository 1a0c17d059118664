// LineSource: where a search session takes its lines from when not from its input stream.
#ifndef PLAYSEARCH_TOOL_LINESOURCE_H
#define PLAYSEARCH_TOOL_LINESOURCE_H

/// An interface so that the session needs no knowledge of line editing, and tests can hand it
/// lines of their own. The session applies its own rules to the bytes given.
class LineSource {
public:
    virtual ~LineSource() = default;

    /// Reads one line. True with `line` pointing at its `length` bytes, the line feed included
    /// when one ended it; the bytes belong to the source and stay valid until the next call.
    /// False at the end of input, with `readError` 0, or on a read failure, with its errno.
    virtual bool readLine(const char*& line, int& length, int& readError) = 0;
};

#endif
