// GroupCountReportWriter: how many lines a search found in each play, act, scene or speaker.
#ifndef PLAYSEARCH_TOOL_REPORT_GROUPCOUNTREPORTWRITER_H
#define PLAYSEARCH_TOOL_REPORT_GROUPCOUNTREPORTWRITER_H

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "tool/report/FoundPlace.h"
#include "tool/report/OutputOptions.h"
#include "tool/report/ReportWriter.h"

/// Instead of the reports, one row for each group that holds found lines of a search, once the
/// search is done: `COUNT<TAB>PLAY 1: TITLE`, `COUNT<TAB>PLAY 1, ACT 2: TITLE`,
/// `COUNT<TAB>PLAY 1, ACT 2, SCENE 1: TITLE` ("(not found)" for a missing title), or
/// `COUNT<TAB>NAME` by speaker. Plays, acts and scenes come in the order the search first
/// reached them (document order); speakers most first, ties in the order they first spoke. A line
/// of a speech spoken by several counts for each of them; a stage direction counts for
/// "(stage direction)". With JSON, one object a group: `{"search":S,"play":{...},"count":N}`,
/// with "act" and "scene" objects after "play" as the grouping goes, or
/// `{"search":S,"speaker":NAME,"count":N}` (NAME null for speeches without a speaker, which
/// are a group of their own). A search that found nothing writes nothing.
class GroupCountReportWriter final : public ReportWriter {
public:
    /// Writes to `output`, which is kept, not owned; `by` is not CountBy::none.
    GroupCountReportWriter(std::FILE* output, OutputOptions::CountBy by, bool json)
        : output(output), by(by), json(json) {}

    bool beginSearch(const char* string, std::size_t length) override;
    bool found(const FoundLine& line) override;
    bool endSearch(int count) override;

    int errorNumber() const override { return error; }

private:
    struct Group {
        std::string row;  ///< what follows the count (text), or the object's middle (JSON)
        int count;
        std::size_t order;     ///< of first appearance
        std::size_t lastLine;  ///< the found line it last counted (`lines` then)
    };

    /// Counts one line for the group `key`, made with `describe` when it is new.
    template <typename Describe>
    void count(const std::string& key, const Describe& describe);

    std::FILE* output;
    const OutputOptions::CountBy by;
    const bool json;
    std::string search;  ///< The search's JSON text, with JSON.
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> index;
    std::string key;
    std::size_t lines = 0;  ///< Found lines so far, the one being counted included.
    FoundPlace place;
    int error = 0;
};

#endif
