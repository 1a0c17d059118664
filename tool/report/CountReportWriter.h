// CountReportWriter: how many lines each search string found, one line a string.
#ifndef PLAYSEARCH_TOOL_REPORT_COUNTREPORTWRITER_H
#define PLAYSEARCH_TOOL_REPORT_COUNTREPORTWRITER_H

#include <cstdio>
#include <string>

#include "tool/report/ReportWriter.h"

/// Writes the count of found lines at the end of each search: `N` and a line feed, or as JSON
/// `{"search":S,"count":N}` and a line feed. Found lines themselves write nothing.
class CountReportWriter final : public ReportWriter {
public:
    /// Writes to `output`, which is kept, not owned; `json` chooses the JSON form.
    CountReportWriter(std::FILE* output, bool json) : output(output), json(json) {}

    bool beginSearch(const char* string, std::size_t length) override;
    bool found(const FoundLine& /*line*/) override { return true; }
    bool endSearch(int count) override;

    int errorNumber() const override { return error; }

private:
    std::FILE* output;
    bool json;
    std::string record;  ///< The JSON line, begun with the search string.
    int error = 0;
};

#endif
