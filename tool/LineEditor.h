// LineEditor: search lines typed at a terminal, edited with libedit, with an in-session history.
#ifndef PLAYSEARCH_TOOL_LINEEDITOR_H
#define PLAYSEARCH_TOOL_LINEEDITOR_H

#include <cstdio>

#include "tool/LineSource.h"

struct editline;
struct history;

/// Reads lines with cursor keys, Home/End, Ctrl-A/E and Up/Down through the searches of this
/// run. No configuration file is read and nothing is kept after the run. The caller writes its
/// own prompt before each read: the editor shows none.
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
    struct editline* editor = nullptr;
    struct history* past = nullptr;
};

#endif
