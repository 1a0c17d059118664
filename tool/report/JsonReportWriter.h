// JsonReportWriter: each found line as one JSON object on a line of its own (JSON Lines).
#ifndef PLAYSEARCH_TOOL_REPORT_JSONREPORTWRITER_H
#define PLAYSEARCH_TOOL_REPORT_JSONREPORTWRITER_H

#include <cstdio>
#include <string>

#include "plays/PlayNumbering.h"
#include "tool/report/OutputOptions.h"
#include "tool/report/ReportWriter.h"

class ActElement;
class PlayElement;
class SceneElement;
struct LineHit;

/// Writes `{"search":S,"number":N,"play":{...},"act":{...},"scene":{...},"speech":{...},
/// "line":{"number":L,"text":X,"matches":[[B,E],...]}}` and a line feed for each found line,
/// compact, keys in that order, `null` where the text report shows "(not found)". With context
/// (zero lines too), "before" and "after" arrays of `{"number":L,"text":X}` follow "matches".
/// Each object is written with one fwrite, and every write is checked.
class JsonReportWriter final : public ReportWriter {
public:
    /// Writes to `output`, which is kept, not owned.
    explicit JsonReportWriter(std::FILE* output, const OutputOptions& options = OutputOptions())
        : output(output), options(options) {}

    bool beginSearch(const char* string, std::size_t length) override;
    bool found(const FoundLine& line) override;
    bool endSearch(int count) override;
    bool spansWanted() const override { return true; }
    int contextLines() const override { return options.context; }

    int errorNumber() const override { return error; }

private:
    void appendContext(const LineHit& hit, int first, int last, const PlayNumbering& numbers);
    /// `,"n":CITATION` after a line's text, when it has a citation.
    void appendCitation(const char* citation);

    std::FILE* output;
    OutputOptions options;
    std::string record;  ///< The object being written, its room kept from one to the next.
    std::string search;  ///< `{"search":S,"number":` for the search under way.
    /// The parts that stay the same from one found line to the next of the same play, act or
    /// scene, each with the element it was made for.
    std::string playPart;
    std::string actPart;
    std::string scenePart;
    const PlayElement* playOfPart = nullptr;
    int playNumberOfPart = 0;
    const ActElement* actOfPart = nullptr;
    const SceneElement* sceneOfPart = nullptr;
    int error = 0;
};

#endif
