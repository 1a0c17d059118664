// OneLineReportWriter: one row a found line, its place as a reader cites it.
#ifndef PLAYSEARCH_TOOL_REPORT_ONELINEREPORTWRITER_H
#define PLAYSEARCH_TOOL_REPORT_ONELINEREPORTWRITER_H

#include <cstdio>
#include <string>

#include "tool/report/FoundPlace.h"
#include "tool/report/OutputOptions.h"
#include "tool/report/ReportWriter.h"

struct LineHit;

/// Writes `PATH:ACT.SCENE.LINE:SPEAKER: TEXT` and a line feed for each found line, LINE its
/// number within its scene (LineHit::inScene), or the edition's citation of a line that has one
/// (a TEI line's `n`) in place of ACT.SCENE.LINE, SPEAKER the last of the speech's speakers (all of
/// them, joined by " & ", with all text; "(stage direction)" for a stage direction), TEXT the
/// line's own. Without paths, PATH is the play's number. With colour, the matched bytes of TEXT
/// are wrapped in bold red; with context, the lines around the found one in its speech come as
/// rows whose place is followed by `-` instead of `:`, as grep marks them. Every write is
/// checked.
class OneLineReportWriter final : public ReportWriter {
public:
    /// Writes to `output`, which is kept, not owned.
    explicit OneLineReportWriter(std::FILE* output, const OutputOptions& options = OutputOptions())
        : output(output), options(options) {}

    bool beginSearch(const char* string, std::size_t length) override;
    bool found(const FoundLine& line) override;
    bool endSearch(int count) override;
    bool spansWanted() const override { return colour(); }
    int contextLines() const override { return options.context; }

    int errorNumber() const override { return error; }

private:
    /// The row of line `text`, line `lineIndex` of the hit's speech (-1: a stage direction) and
    /// number `inScene` of its scene, its place marked `mark`;
    /// the found line's own row (`found`) is coloured when asked.
    bool writeRow(const FoundLine& line, int lineIndex, int inScene, char mark, const char* text,
                  bool found);
    bool failed();
    bool colour() const { return options.colour == OutputOptions::Colour::always; }

    std::FILE* output;
    OutputOptions options;
    FoundPlace speakers;
    std::string start;  ///< `PATH:` of the row being written
    std::string place;  ///< `ACT.SCENE.` of the row being written
    std::string speaker;
    int error = 0;
};

#endif
