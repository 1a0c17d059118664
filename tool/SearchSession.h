// SearchSession: the interactive search over the verse lines of the loaded plays.
#ifndef PLAYSEARCH_TOOL_SEARCHSESSION_H
#define PLAYSEARCH_TOOL_SEARCHSESSION_H

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "search/MatchOptions.h"
#include "search/SpeakerFilter.h"
#include "search/TextCopy.h"
#include "search/TextFolder.h"
#include "tool/SearchListener.h"
#include "tool/StreamLineSource.h"
#include "tool/report/ReportWriter.h"

class DocumentBuilder;
class LineMap;
class Search;

/// Prompts for a search string, reports every LINE of every loaded play that contains it, and
/// asks again, until an empty line or the end of input, or until reading or writing fails. Only
/// reads the documents, which must not change while the session lives. Each play's line texts
/// are scanned in one pass through its map (LineMap), which the loader makes (setLineMaps);
/// without them the session maps the plays at its first search. Each string becomes a Search,
/// which finds the lines and their spans; the session numbers them and hands them to the
/// writer.
class SearchSession {
public:
    /// How the searches ended.
    enum class Ending {
        finished,     ///< an empty line or the end of input
        writeFailed,  ///< writing to the output failed; errorNumber() says why
        readFailed,   ///< reading the input failed (not its end); errorNumber() says why
        outOfMemory,  ///< a search line could not be held
    };

    /// Searches `documentCount` slots of `documents` (a slot may be none), reading search strings
    /// from `input` and writing prompts and reports to `output`, every string as `options` say
    /// (by default byte for byte), and a bad regular expression's message to `diagnostics`.
    /// Keeps the pointers, not copies.
    SearchSession(const DocumentBuilder* const* documents, int documentCount, std::FILE* input,
                  std::FILE* output, const MatchOptions& options = MatchOptions(),
                  std::FILE* diagnostics = stderr);
    /// Releases the search string buffer and the line maps.
    ~SearchSession();

    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    /// Takes the lines from `source` instead of the input stream (a line editor at a terminal,
    /// a list of strings); none restores the stream. The source is kept, not owned. Every line,
    /// from the stream or a source, follows the rules of readSearchString.
    void setLineSource(LineSource* source);
    /// Writes the found lines through `given` instead of the text reports; none restores them.
    /// The writer is kept, not owned; the text reports are made only when no writer is given.
    void setReportWriter(ReportWriter* given);
    /// Writes the prompt to `stream` instead of the output, or no prompt for none. Only a
    /// prompt on the output stops the run when it cannot be written.
    void setPromptStream(std::FILE* stream);
    /// Tells `given` of every search and asks it before each report whether to stop (see
    /// SearchListener); the output is flushed before each searchEnded. Kept, not owned; none
    /// for no listener, the default.
    void setListener(SearchListener* given);
    /// The paths of the slots, `documentCount` of them, for writers that show them; kept, not
    /// copied. Without them a found line has no path.
    void setPaths(const char* const* slotPaths);

    /// Searches through `given`, one map per slot (built by the loader, say), instead of mapping
    /// the plays at the first search; a map that is not built has its play walked. Kept, not
    /// owned; none maps at the first search again.
    void setLineMaps(const LineMap* given);
    /// A search made before the run (its pattern checked before loading, say): the first search
    /// of the same bytes takes it instead of making its own. Searches are taken in the order
    /// given; one that is passed over is dropped.
    void addPrepared(std::unique_ptr<Search> search);

    /// Runs searches until readSearchString gives false or a report cannot be written.
    Ending run();

    /// Writes the prompt, flushes it so that a driving program sees it, and reads one line of any
    /// length into the search string without its line end; a carriage return just before the
    /// line feed is dropped too. Of a line holding a zero byte only the bytes up to that byte
    /// are kept (the rest is read and dropped: the string matches nothing anyway). False at the
    /// end of input before any byte, for an empty line, for a line that starts with a zero byte
    /// (read no further than that byte), and when reading or writing failed (see ending). A
    /// line that its source cancels (a read that fails with EINTR: Ctrl-C at a terminal) is
    /// dropped, and the prompt comes again.
    bool readSearchString();
    /// How many of the `length` bytes of `line`, a line ended by a line feed, readSearchString
    /// keeps as the search string: up to a zero byte and that byte, else all but one carriage
    /// return at the end.
    static std::size_t searchedLength(const char* line, std::size_t length);
    /// The last line read, zero-terminated; it may end in a zero byte of its own (see above).
    /// Valid until the next read.
    const char* searchString() const { return buffer; }
    std::size_t searchLength() const { return stored; }

    /// Reports every line containing the `length` bytes of `searchString` (zero-terminated after
    /// them), numbering the hits from 1, and returns their count. The writer is told of the
    /// search before its first hit and after its last, whether or not anything was searched. A
    /// string that holds a zero byte matches no line, since no text of a document can hold one,
    /// and neither does the empty string (`length` 0), which the session never searches. Stops
    /// at the first report that cannot be written. Each play's line texts are scanned through
    /// its map; a play that could not be mapped is walked line by line.
    ///
    /// With matching options, each line is matched as they say. Folded and joined searches scan
    /// a copy of each play's line texts, made at the first such search and kept (copyBytes); the
    /// reports show the document's own bytes. A regular expression that does not compile is not
    /// searched: `playsearch: bad regular expression: ` and the engine's reason go to the
    /// diagnostics stream, and the count is 0.
    int search(const char* searchString, std::size_t length);
    /// The same search and the same reports, every play walked line by line through the tree:
    /// the reference that the maps are measured and tested against.
    int searchLineByLine(const char* searchString, std::size_t length);

    const MatchOptions& matchOptions() const { return options; }
    /// Bytes of the folded or joined copies made so far, for the memory figures.
    std::size_t copyBytes() const;

    /// finished until reading, writing or memory failed.
    Ending ending() const { return end; }
    /// The errno value of the failed read or write.
    int errorNumber() const { return error; }

private:
    /// Both searches: through the maps where `viaMaps`, else line by line.
    int searchPlays(const char* searchString, std::size_t length, bool viaMaps);
    /// Tells the listener that the search of `occurrences` lines in `plays` plays ended, and
    /// gives the count back.
    int endSearch(int occurrences, int plays, bool stopped);
    /// Maps every play once; a play whose map cannot be had is walked instead.
    void mapPlays();
    /// Copies every play once, as the options lay the texts; a play whose copy cannot be had
    /// is walked speech by speech instead.
    void copyPlays();
    /// The search of a string, prepared or made now; none for a bad regular expression
    /// (reported, with `badPattern` set) or for lack of memory.
    std::unique_ptr<Search> makeSearch(const char* searchString, std::size_t length,
                                       bool& badPattern);
    /// Takes `length` bytes just stored in the buffer as one line of input, ended by a line
    /// feed or not, and applies the rules for line ends and empty lines. False when the line
    /// ends the search.
    bool acceptLine(std::size_t length, bool endedByLineFeed);
    /// Reads one line from `source` into the buffer, piece by piece, keeping it up to its first
    /// zero byte and reading no further than a zero byte that starts it; every line comes
    /// through here. False when the search ends.
    bool readFromSource(LineSource& source, bool& cancelled);
    /// Room for `size` bytes in the buffer; false when memory ran out.
    bool reserveBuffer(std::size_t size);
    bool checkOutput();
    /// Notes the writer's failure; false.
    bool writerFailed();

    const DocumentBuilder* const* documents;
    int documentCount;
    std::FILE* output;
    /// The text reports, made at the first search that has no writer given.
    std::unique_ptr<ReportWriter> reports;
    ReportWriter* writer = nullptr;  ///< The writer given, or the text reports.
    std::FILE* promptStream;
    const char* const* paths = nullptr;
    StreamLineSource stream;  ///< The lines of `input`, unless another source is set.
    MatchOptions options;
    std::FILE* diagnostics;
    TextFolder folder;
    SpeakerFilter speakers;
    std::vector<std::unique_ptr<Search>> prepared;
    std::size_t nextPrepared = 0;
    LineSource* lineSource = nullptr;
    SearchListener* listener = nullptr;
    /// One per slot, for the searches that need copies; none until the first of them, and none
    /// for good when that array could not be had.
    std::unique_ptr<TextCopy[]> copies;
    /// Per slot, with the copies: whether the play is searched in its map instead (all ASCII).
    std::unique_ptr<bool[]> inPlace;
    bool copied = false;
    /// Owned, one per slot (LineMap::newArray); none until the first search, and none for good
    /// when their block could not be had.
    LineMap* maps = nullptr;
    bool mapped = false;  ///< Whether the first search has made the maps.
    const LineMap* givenMaps = nullptr;
    char* buffer = nullptr;  ///< Owned; the search string, grown as lines need.
    std::size_t bufferSize = 0;
    std::size_t stored = 0;  ///< Bytes of the search string, its terminating zero not counted.
    Ending end = Ending::finished;
    int error = 0;
};

#endif
