// TextReportWriter: the report of a found line as rows of text.
#ifndef PLAYSEARCH_TOOL_REPORT_TEXTREPORTWRITER_H
#define PLAYSEARCH_TOOL_REPORT_TEXTREPORTWRITER_H

#include <cstdio>

#include "plays/PlayNumbering.h"
#include "tool/report/OutputOptions.h"
#include "tool/report/ReportWriter.h"

class PlayElement;
struct LineHit;

/// Writes each found line as its numbered block: the occurrence, then the play, act, scene,
/// speech and line rows, then an empty line. With context, the lines around the found one in its
/// speech come as rows marked `-` instead of `:` before and after its row; with colour, the
/// matched bytes of the line row are wrapped in the terminal's bold red. Texts of any length are
/// written whole (none goes through a printf conversion, which stops at two gigabytes), and
/// every write is checked.
class TextReportWriter final : public ReportWriter {
public:
    /// Writes to `output`, which is kept, not owned.
    explicit TextReportWriter(std::FILE* output, const OutputOptions& options = OutputOptions())
        : output(output), options(options) {}

    bool beginSearch(const char* string, std::size_t length) override;
    bool found(const FoundLine& line) override;
    bool endSearch(int count) override;
    bool spansWanted() const override { return colour(); }
    int contextLines() const override { return options.context; }

    /// The report of a found line; false when a write failed, and errorNumber() says why.
    bool write(const FoundLine& line);
    /// One row, " NAME NUMBER: TEXT" and a line feed, the text up to its zero byte.
    bool writeRow(const char* name, int number, const char* text);

    int errorNumber() const override { return error; }

private:
    /// " NAME NUMBER" and the mark with its space.
    /// With a citation (none: without), "NAME NUMBER (CITATION)" and the mark.
    bool writeRowStart(const char* name, int number, char mark, const char* citation = nullptr);
    bool writeText(const char* text, std::size_t size);
    bool writeLineEnd();
    /// The found line's row, its matches wrapped when colour is asked for.
    bool writeLineRow(const FoundLine& line);
    /// The context rows of the lines [first, last) of the hit's speech.
    bool writeContext(const LineHit& hit, int first, int last, const PlayNumbering& numbers);
    bool failed();
    bool colour() const { return options.colour == OutputOptions::Colour::always; }

    std::FILE* output;
    OutputOptions options;
    int error = 0;
};

#endif
