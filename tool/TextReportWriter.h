// TextReportWriter: the report of a found line as rows of text.
#ifndef PLAYSEARCH_TOOL_TEXTREPORTWRITER_H
#define PLAYSEARCH_TOOL_TEXTREPORTWRITER_H

#include <cstdio>

class PlayElement;
struct LineHit;

/// Writes each found line as its numbered block: the occurrence, then the play, act, scene,
/// speech and line rows, then an empty line. Texts of any length are written whole (none goes
/// through a printf conversion, which stops at two gigabytes), and every write is checked.
class TextReportWriter {
public:
    /// Writes to `output`, which is kept, not owned.
    explicit TextReportWriter(std::FILE* output) : output(output) {}

    /// The report of hit number `occurrence` in `play`, the play numbered `playNumber`; false
    /// when a write failed, and errorNumber() says why.
    bool write(int occurrence, int playNumber, const PlayElement* play, const LineHit& hit);
    /// One row, " NAME NUMBER: TEXT" and a line feed, the text up to its zero byte.
    bool writeRow(const char* name, int number, const char* text);

    /// The errno value of the failed write.
    int errorNumber() const { return error; }

private:
    bool failed();

    std::FILE* output;
    int error = 0;
};

#endif
