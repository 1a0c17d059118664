// SearchSession: reading search strings, scanning every play's lines, reporting hits.
#include "tool/SearchSession.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "plays/DocumentBuilder.h"
#include "tool/FoundLine.h"
#include "tool/LineMap.h"
#include "tool/LineSource.h"
#include "tool/LiteralMatchSpans.h"

SearchSession::SearchSession(const DocumentBuilder* const* documents, int documentCount,
                             std::FILE* input, std::FILE* output)
    : documents(documents),
      documentCount(documentCount),
      output(output),
      reports(output),
      promptStream(output),
      stream(input) {}

SearchSession::~SearchSession() {
    if (maps != nullptr) {
        for (int d = 0; d < documentCount; ++d) maps[d].~LineMap();
        std::free(maps);
    }
    delete[] buffer;
}

void SearchSession::setLineMaps(const LineMap* given) { givenMaps = given; }

void SearchSession::setLineSource(LineSource* source) { lineSource = source; }

void SearchSession::setReportWriter(ReportWriter* given) {
    writer = given != nullptr ? given : &reports;
}

void SearchSession::setPromptStream(std::FILE* stream) { promptStream = stream; }

void SearchSession::setPaths(const char* const* slotPaths) { paths = slotPaths; }

SearchSession::Ending SearchSession::run() {
    while (readSearchString()) search(buffer, stored);
    return end;
}

bool SearchSession::readSearchString() {
    if (end != Ending::finished) return false;
    if (promptStream != nullptr) {
        std::fputs("\nEnter a search string, or RETURN to quit searching:\n", promptStream);
        std::fflush(promptStream);
        // A prompt on standard error that is lost does not spoil the results on the output.
        if (promptStream == output && !checkOutput()) return false;
    }
    return readFromSource(lineSource != nullptr ? *lineSource : stream);
}

bool SearchSession::readFromSource(LineSource& source) {
    std::size_t length = 0;
    bool endedByLineFeed = false;
    bool keeping = true;  // a zero byte matches nothing, so what follows it need not be kept
    for (;;) {
        const char* bytes = nullptr;
        std::size_t size = 0;
        bool lineEnded = false;
        int readError = 0;
        if (!source.readPiece(bytes, size, lineEnded, readError)) {
            if (readError == 0) break;  // the end of input ends the last line
            // Whatever came before the error is not searched: the line may not be whole.
            end = Ending::readFailed;
            error = readError;
            return false;
        }
        if (keeping && size > 0) {
            const void* zero = std::memchr(bytes, '\0', size);
            const std::size_t kept =
                zero != nullptr
                    ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) + 1
                    : size;
            if (!reserveBuffer(length + kept + 1)) {
                end = Ending::outOfMemory;
                return false;
            }
            std::memcpy(buffer + length, bytes, kept);
            length += kept;
            keeping = zero == nullptr;
            // A line that starts with a zero byte ends the search: nothing more of it is read.
            if (buffer[0] == '\0') break;
        }
        if (lineEnded) {
            endedByLineFeed = true;
            break;
        }
    }
    return acceptLine(length, endedByLineFeed);
}

bool SearchSession::acceptLine(std::size_t length, bool endedByLineFeed) {
    if (!reserveBuffer(length + 1)) {
        end = Ending::outOfMemory;
        return false;
    }
    // Text mode here keeps the CR of a CR LF line end; drop it as a translating platform would.
    if (endedByLineFeed && length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length] = '\0';
    stored = length;
    // The end of input before any byte reads as an empty line, and so does a line that starts
    // with a zero byte: each ends the search.
    return length > 0 && buffer[0] != '\0';
}

bool SearchSession::reserveBuffer(std::size_t size) {
    if (size <= bufferSize) return true;
    // Room for the usual line from the start, then doubling, so a long line costs linear time.
    std::size_t grownSize = bufferSize > 0 ? bufferSize * 2 : 2000;
    if (grownSize < size) grownSize = size;
    char* grown = new (std::nothrow) char[grownSize];
    if (grown == nullptr) return false;
    if (buffer != nullptr) std::memcpy(grown, buffer, bufferSize);
    delete[] buffer;
    buffer = grown;
    bufferSize = grownSize;
    return true;
}

bool SearchSession::checkOutput() {
    if (std::ferror(output) == 0) return true;
    end = Ending::writeFailed;
    error = errno != 0 ? errno : EIO;
    return false;
}

int SearchSession::search(const char* searchString, std::size_t length) {
    return searchPlays(searchString, length, true);
}

int SearchSession::searchLineByLine(const char* searchString, std::size_t length) {
    return searchPlays(searchString, length, false);
}

void SearchSession::mapPlays() {
    mapped = true;
    if (documentCount <= 0) return;
    // From the C library's heap, like the maps themselves: without them every play is walked,
    // with the same results, so their memory is no reason to end the run.
    void* room = std::malloc(sizeof(LineMap) * static_cast<std::size_t>(documentCount));
    if (room == nullptr) return;
    maps = static_cast<LineMap*>(room);
    for (int d = 0; d < documentCount; ++d) {
        new (&maps[d]) LineMap();
        if (documents[d] != nullptr) maps[d].build(documents[d]->play());
    }
}

bool SearchSession::writerFailed() {
    end = Ending::writeFailed;
    error = writer->errorNumber();
    return false;
}

int SearchSession::searchPlays(const char* searchString, std::size_t length, bool viaMaps) {
    const LiteralMatchSpans spans(searchString, length);
    if (!writer->beginSearch(searchString, length, spans)) {
        writerFailed();
        return 0;
    }
    int occurrence = 0;
    // No text of a document holds a zero byte, so a string that does is found nowhere; the
    // empty string is no search.
    const bool searchable = length != 0 && std::memchr(searchString, '\0', length) == nullptr;
    if (searchable && viaMaps && givenMaps == nullptr && !mapped) mapPlays();
    const LineMap* table = givenMaps != nullptr ? givenMaps : maps;
    const SubstringFinder finder(searchString, searchable ? length : 0);
    for (int d = 0; searchable && d < documentCount; ++d) {
        const DocumentBuilder* document = documents[d];
        if (document == nullptr) continue;
        const PlayElement* play = document->play();
        if (play == nullptr) continue;
        const char* path = paths != nullptr ? paths[d] : nullptr;
        const auto reportHit = [&](const LineMap::Hit& hit) {
            // A failed write stops the search at once: the rest would be lost too.
            const FoundLine line{++occurrence, d + 1, path, play, hit};
            return writer->found(line) || writerFailed();
        };
        const bool whole = viaMaps && table != nullptr && table[d].built()
                               ? table[d].forEachHit(finder, reportHit)
                               : LineMap::walk(play, searchString, length, reportHit);
        if (!whole) return occurrence;
    }
    if (!writer->endSearch(occurrence)) writerFailed();
    return occurrence;
}
