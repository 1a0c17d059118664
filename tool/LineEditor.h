// LineEditor: search lines typed at a terminal, edited with libedit, with an in-session history.
#ifndef PLAYSEARCH_TOOL_LINEEDITOR_H
#define PLAYSEARCH_TOOL_LINEEDITOR_H

#include <cstdio>

#include "tool/LineSource.h"

struct editline;
struct history;

/// Reads lines with cursor keys, Home/End, Ctrl-A/E and Up/Down through the searches of this
/// run. No configuration file is read and nothing is kept after the run. The caller writes its
/// own prompt before each read: the editor shows none. Return (CR) and Ctrl-J (LF) each end a
/// line, except that CR LF is one line end, as on a pipe: the LF that comes right after a line
/// ended by CR, before any other key, is dropped; but not an LF that came only while the tool
/// was busy between two lines, which may be a Return the terminal turned into LF.
class LineEditor : public LineSource {
public:
    LineEditor() = default;
    ~LineEditor() override;
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    /// Sets up editing when `input` and `output` are both terminals; true if it did. Before
    /// that, and when false is returned, libedit has not been touched.
    bool open(std::FILE* input, std::FILE* output, std::FILE* errors);

    /// One edited line, its line feed included; false when Ctrl-D is typed on an empty line.
    bool readLine(const char*& line, int& length, int& readError) override;

private:
    /// The editor's Ctrl-J key: ends the line like Return, unless it is the LF of a CR LF.
    static unsigned char lineFeedKey(struct editline* editor, int key);

    struct editline* editor = nullptr;
    struct history* past = nullptr;
    int terminal = -1;            ///< The input's descriptor.
    bool endedByReturn = false;   ///< The last line was ended by CR.
    int waitingAfterReturn = 0;   ///< Bytes already waiting when that line ended.
    bool lineFeedPairs = false;   ///< An LF as the first key now is the last CR's pair.
    bool lineFeedEnding = false;  ///< The line being read is ended by LF, not by CR.
};

#endif
