// CsvReportWriter: the fields of the JSON objects as rows of comma-separated values.
#ifndef PLAYSEARCH_TOOL_REPORT_CSVREPORTWRITER_H
#define PLAYSEARCH_TOOL_REPORT_CSVREPORTWRITER_H

#include <cstdio>
#include <string>

#include "tool/report/FoundPlace.h"
#include "tool/report/ReportWriter.h"

/// Writes a header row before the first search's rows, then one row a found line with the
/// fields of the JSON object, in its order (see header()): an empty field where the JSON has
/// null, the speakers joined by " & ", the matches as `BEGIN-END` byte offsets separated by
/// spaces. Quoting and line ends as RFC 4180 says (CsvText); texts stay UTF-8. Each row is
/// written with one fwrite, and every write is checked.
class CsvReportWriter final : public ReportWriter {
public:
    /// Writes to `output`, which is kept, not owned.
    explicit CsvReportWriter(std::FILE* output) : output(output) {}

    /// The header row, its line end included.
    static const char* header();

    bool beginSearch(const char* string, std::size_t length) override;
    bool found(const FoundLine& line) override;
    bool endSearch(int count) override;
    bool spansWanted() const override { return true; }

    int errorNumber() const override { return error; }

private:
    bool write(const std::string& text);

    std::FILE* output;
    bool headerWritten = false;
    std::string search;  ///< The search string's field.
    std::string row;
    FoundPlace place;
    std::string speakers;
    int error = 0;
};

#endif
