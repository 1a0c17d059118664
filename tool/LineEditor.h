// LineEditor: search lines typed at a terminal, edited with libedit, with an in-session history.
#ifndef PLAYSEARCH_TOOL_LINEEDITOR_H
#define PLAYSEARCH_TOOL_LINEEDITOR_H

#include <cstddef>
#include <cstdio>

#include "tool/LineSource.h"

struct editline;
struct historyW;

/// Reads lines with cursor keys, Home/End, Ctrl-A/E and Up/Down through the searches of this
/// run. No configuration file is read and nothing is kept after the run. The caller writes its
/// own prompt before each read: the editor shows none. Return (CR) and Ctrl-J (LF) each end a
/// line, except that CR LF is one line end, as on a pipe: the LF that comes right after a line
/// ended by CR, before any other key, is dropped; but not an LF that came only while the tool
/// was busy between two lines, which may be a Return the terminal turned into LF. A line feed
/// typed quoted (Ctrl-V Ctrl-J) stays in the line. Every byte typed reaches the line as it was
/// typed, also one that is not part of a character.
class LineEditor final : public LineSource {
public:
    LineEditor() = default;
    ~LineEditor() override;
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    /// Sets up editing when `input` and `output` are both terminals; true if it did. Before
    /// that, and when false is returned, libedit has not been touched.
    bool open(std::FILE* input, std::FILE* output, std::FILE* errors);

    /// The next piece of the edited line, a line being edited when none is left; false when
    /// Ctrl-D is typed on an empty line, when the terminal's input ends, and when reading the
    /// terminal failed (then a line being edited is not handed out); false with EINTR when
    /// Ctrl-C cancelled the line, once InterruptSignal catches it.
    bool readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                   int& readError) override;

private:
    /// Edits one line; false as for readPiece.
    bool editLine(int& readError);
    /// The editor's Ctrl-J key: ends the line like Return, unless it is the LF of a CR LF.
    static unsigned char lineFeedKey(struct editline* editor, int key);
    /// The editor's reader of keys, in place of libedit's own, which drops every byte that
    /// is not part of a character: such a byte becomes a key of its own that stands for it.
    static int readKey(struct editline* editor, wchar_t* key);
    /// The next key from the terminal: 1 with one, 0 at the end of input, -1 on a failure.
    int nextKey(wchar_t& key);
    /// Waits until a key can be read; true, with the request taken, when Ctrl-C came instead
    /// (before the wait too).
    bool waitForKey() const;

    struct editline* editor = nullptr;
    struct historyW* past = nullptr;
    int terminal = -1;            ///< The input's descriptor.
    bool endedByReturn = false;   ///< The last line was ended by CR.
    int waitingAfterReturn = 0;   ///< Bytes already waiting when that line ended.
    bool lineFeedPairs = false;   ///< An LF as the first key now is the last CR's pair.
    bool lineFeedEnding = false;  ///< The line being read is ended by LF, not by CR.

    unsigned char keyBytes[8] = {};  ///< Bytes read that are not yet a key.
    std::size_t keyByteCount = 0;
    int readFailure = 0;  ///< The errno of a failed read of the terminal, while editing.

    const wchar_t* rest = nullptr;  ///< What is left of the edited line to hand out...
    std::size_t restCount = 0;      ///< ... so many keys of it,
    bool restEndsLine = false;      ///< and whether a line feed ended it.
    bool editing = false;           ///< Part of an edited line is still to be handed out.
    char piece[1024] = {};
};

#endif
