// SearchSession: reading search strings, scanning every play's lines, reporting hits.
#include "tool/SearchSession.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "plays/DocumentBuilder.h"
#include "search/FoundLine.h"
#include "search/LineMap.h"
#include "search/Search.h"
#include "tool/LineSource.h"
#include "tool/report/TextReportWriter.h"

SearchSession::SearchSession(const DocumentBuilder* const* documents, int documentCount,
                             std::FILE* input, std::FILE* output, const MatchOptions& options,
                             std::FILE* diagnostics)
    : documents(documents),
      documentCount(documentCount),
      output(output),
      promptStream(output),
      stream(input),
      options(options),
      diagnostics(diagnostics),
      folder(options.ignoreCase, options.ignoreAccents) {
    // Names that cannot be folded for lack of memory would filter wrongly: then none is kept,
    // and no speech is accepted by a name it does not hold.
    if (!speakers.set(options.speakers, folder)) end = Ending::outOfMemory;
}

SearchSession::~SearchSession() {
    LineMap::releaseArray(maps, documentCount);
    delete[] buffer;
}

void SearchSession::setLineMaps(const LineMap* given) { givenMaps = given; }

void SearchSession::addPrepared(std::unique_ptr<Search> search) {
    prepared.push_back(std::move(search));
}

void SearchSession::setLineSource(LineSource* source) { lineSource = source; }

void SearchSession::setReportWriter(ReportWriter* given) { writer = given; }

void SearchSession::setPromptStream(std::FILE* stream) { promptStream = stream; }

void SearchSession::setListener(SearchListener* given) { listener = given; }

void SearchSession::setPaths(const char* const* slotPaths) { paths = slotPaths; }

SearchSession::Ending SearchSession::run() {
    while (readSearchString()) search(buffer, stored);
    return end;
}

bool SearchSession::readSearchString() {
    if (end != Ending::finished) return false;
    for (;;) {
        if (promptStream != nullptr) {
            std::fputs("\nEnter a search string, or RETURN to quit searching:\n", promptStream);
            std::fflush(promptStream);
            // A prompt on standard error that is lost does not spoil the results on the output.
            if (promptStream == output && !checkOutput()) return false;
        }
        bool cancelled = false;
        const bool read = readFromSource(lineSource != nullptr ? *lineSource : stream, cancelled);
        if (!cancelled) return read;
    }
}

bool SearchSession::readFromSource(LineSource& source, bool& cancelled) {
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
            if (readError == EINTR) {
                cancelled = true;
                return false;
            }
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

std::size_t SearchSession::searchedLength(const char* line, std::size_t length) {
    const void* zero = std::memchr(line, '\0', length);
    if (zero != nullptr) return static_cast<std::size_t>(static_cast<const char*>(zero) - line) + 1;
    return length > 0 && line[length - 1] == '\r' ? length - 1 : length;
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

void SearchSession::copyPlays() {
    copied = true;
    if (documentCount <= 0) return;
    const auto count = static_cast<std::size_t>(documentCount);
    copies.reset(new (std::nothrow) TextCopy[count]);
    inPlace.reset(new (std::nothrow) bool[count]());
    if (copies == nullptr || inPlace == nullptr) return;
    bool anyInPlace = false;
    for (std::size_t d = 0; d < count; ++d) {
        if (documents[d] == nullptr) continue;
        const PlayElement* play = documents[d]->play();
        // A play all in ASCII changes only in case when folded, which the matcher of a folded
        // string allows for: it is searched where it lies, at no memory.
        inPlace[d] = Search::searchedInPlace(options, play);
        anyInPlace = anyInPlace || inPlace[d];
        if (!inPlace[d]) copies[d].build(play, folder, options.acrossLines);
    }
    if (anyInPlace && givenMaps == nullptr && !mapped) mapPlays();
}

std::size_t SearchSession::copyBytes() const {
    std::size_t bytes = 0;
    for (int d = 0; copies != nullptr && d < documentCount; ++d)
        bytes += copies[static_cast<std::size_t>(d)].bytes();
    return bytes;
}

std::unique_ptr<Search> SearchSession::makeSearch(const char* searchString, std::size_t length,
                                                  bool& badPattern) {
    badPattern = false;
    while (nextPrepared < prepared.size()) {
        std::unique_ptr<Search> given = std::move(prepared[nextPrepared++]);
        if (given != nullptr && given->isOf(searchString, length)) return given;
    }
    std::string error;
    std::unique_ptr<Search> made = Search::create(searchString, length, options, error);
    badPattern = made == nullptr && !error.empty();
    if (badPattern) {
        std::fprintf(diagnostics, "playsearch: bad regular expression: %s\n", error.c_str());
        std::fflush(diagnostics);
    }
    return made;
}

void SearchSession::mapPlays() {
    mapped = true;
    // Without maps every play is walked, with the same results.
    maps = LineMap::newArray(documentCount);
    if (maps == nullptr) return;
    for (int d = 0; d < documentCount; ++d)
        if (documents[d] != nullptr) maps[d].build(documents[d]->play());
}

bool SearchSession::writerFailed() {
    end = Ending::writeFailed;
    error = writer->errorNumber();
    return false;
}

int SearchSession::searchPlays(const char* searchString, std::size_t length, bool viaMaps) {
    bool badPattern = false;
    std::unique_ptr<Search> search = makeSearch(searchString, length, badPattern);
    // A bad pattern is not searched: its message is all that is written of it.
    if (badPattern) return 0;
    if (writer == nullptr) {
        if (reports == nullptr) reports = std::make_unique<TextReportWriter>(output);
        writer = reports.get();
    }
    if (listener != nullptr) listener->searchStarting();
    if (!writer->beginSearch(searchString, length)) {
        writerFailed();
        return endSearch(0, 0, false);
    }
    const bool searching = search != nullptr && search->findsAnything();
    if (searching) search->setReport(writer->spansWanted(), writer->contextLines());
    const bool copying = searching && search->wantsCopies();
    if (searching && viaMaps && !copying && givenMaps == nullptr && !mapped) mapPlays();
    if (copying && viaMaps && !copied) copyPlays();
    const LineMap* table = givenMaps != nullptr ? givenMaps : maps;
    const SpeakerFilter* filter = speakers.active() ? &speakers : nullptr;
    int occurrence = 0;
    int playsFound = 0;
    bool stopped = false;
    for (int d = 0; searching && d < documentCount; ++d) {
        const DocumentBuilder* document = documents[d];
        if (document == nullptr) continue;
        const auto slot = static_cast<std::size_t>(d);
        Search::PlayTexts texts{document->play(), nullptr, nullptr, false};
        if (viaMaps) {
            texts.map = table != nullptr ? &table[d] : nullptr;
            texts.copy = copies != nullptr ? &copies[slot] : nullptr;
            texts.inPlace = inPlace != nullptr && inPlace[slot];
        }
        const char* path = paths != nullptr ? paths[d] : nullptr;
        const int foundBefore = occurrence;
        const bool whole = search->searchPlay(texts, filter, [&](FoundLine line) {
            if (listener != nullptr && listener->stopWanted()) {
                stopped = true;
                return false;
            }
            line.occurrence = ++occurrence;
            line.playNumber = d + 1;
            line.path = path;
            line.numbering = &document->numbering();
            // A failed write stops the search at once: the rest would be lost too.
            return writer->found(line) || writerFailed();
        });
        if (occurrence > foundBefore) ++playsFound;
        // A stopped search has no end: a count would count only a part.
        if (!whole) return endSearch(occurrence, playsFound, stopped);
    }
    if (!writer->endSearch(occurrence)) writerFailed();
    return endSearch(occurrence, playsFound, false);
}

int SearchSession::endSearch(int occurrences, int plays, bool stopped) {
    if (listener == nullptr) return occurrences;
    // The listener may page what was written, or write after it: all of it has to be out.
    if (std::fflush(output) != 0 && end == Ending::finished) checkOutput();
    listener->searchEnded(occurrences, plays, stopped);
    return occurrences;
}
