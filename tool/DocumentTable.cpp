// DocumentTable: reading files in chunks through the stream parser into document builders.
#include "tool/DocumentTable.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "plays/DocumentBuilder.h"
#include "search/LineMap.h"
#include "tool/ChunkReader.h"
#include "xml/XmlStreamParser.h"

namespace {

constexpr int chunkSize = 1024;

}  // namespace

/// What loading one file came to, for its messages.
struct DocumentTable::Outcome {
    enum class Kind { loaded, openFailed, readFailed, parseFailed, outOfMemory };
    Kind kind = Kind::loaded;
    int errorNumber = 0;                 ///< readFailed: the system's, 0 for a damaged stream
    const char* streamReason = nullptr;  ///< readFailed: the decompressor's, a static text
    int errorLine = 0;                   ///< parseFailed: 0 when the failure carries no line
    char* errorText = nullptr;  ///< parseFailed: the parser's, owned; none when it had no memory
    char* warnings = nullptr;   ///< The binding's warnings, from malloc (a memory stream's)
    std::size_t warningsSize = 0;
    bool done = false;  ///< In a parallel load: the outcome is final.
    bool held = false;  ///< Its worker was held inside it by holdWorkerOutOfMemory.
};

/// What the threads of one parallel load share; every field under `lock` but the first two.
struct DocumentTable::ParallelLoad {
    const char* const* paths;
    Outcome* outcomes;  ///< One per slot.
    bool* held;         ///< One per worker: stopped for good by holdWorkerOutOfMemory.
    int count;
    std::mutex lock;
    std::condition_variable changed;
    int next = 0;           ///< The next slot to hand out.
    int running = 0;        ///< Workers neither ended nor held.
    bool started = false;   ///< No file is taken before every thread exists.
    bool stopping = false;  ///< A file ran out of memory: later files are not wanted.
};

/// The calling thread's part in a parallel load, for the new-handler.
struct DocumentTable::WorkerPlace {
    ParallelLoad* load = nullptr;  ///< None: not a worker.
    int worker = 0;
    int slot = -1;  ///< The file it parses; -1 before its first.
};

DocumentTable::~DocumentTable() {
    LineMap::releaseArray(maps, count);
    for (int i = 0; i < count; ++i) delete slots[i];
    delete[] slots;
    delete[] workerChunks;
}

bool DocumentTable::load(int pathCount, const char* const* paths, std::FILE* messages, int jobs) {
    if (pathCount <= 0) return true;
    slots = new (std::nothrow) DocumentBuilder*[static_cast<std::size_t>(pathCount)];
    if (slots == nullptr) return false;
    count = pathCount;
    for (int i = 0; i < count; ++i) slots[i] = nullptr;
    maps = LineMap::newArray(count);

    const int workers = jobs < count ? jobs : count;
    if (workers > 1) return loadInParallel(paths, messages, workers);
    return loadInTurn(paths, messages);
}

bool DocumentTable::loadInTurn(const char* const* paths, std::FILE* messages) {
    char chunk[chunkSize];  // one buffer for every chunk of every file
    for (int i = 0; i < count; ++i)
        if (!loadFile(i, paths[i], chunk, messages)) return false;
    return true;
}

bool DocumentTable::loadFile(int slot, const char* path, char* chunk, std::FILE* messages) {
    // Written before the file is opened, so that a path that blocks (a pipe) is named.
    if (progress) std::fprintf(messages, "Parsing file : %s\n", path);
    Outcome outcome;
    parseFile(slot, path, chunk, chunks, outcome);
    reportOutcome(slot, path, outcome, messages);
    delete[] outcome.errorText;
    return outcome.kind != Outcome::Kind::outOfMemory;
}

void DocumentTable::parseFile(int slot, const char* path, char* chunk, ChunkSource& source,
                              Outcome& outcome) {
    ChunkReader file;
    const ChunkReader::Opened opened = file.open(path);
    if (opened != ChunkReader::Opened::ok) {
        // The C library could not get memory for the stream: the memory rule, not a bad path.
        outcome.kind = opened == ChunkReader::Opened::outOfMemory ? Outcome::Kind::outOfMemory
                                                                  : Outcome::Kind::openFailed;
        return;
    }
    // The warnings wait in memory for their turn: with -j the files are parsed at once but
    // reported one after the other.
    std::FILE* warnings =
        bindingWarnings ? open_memstream(&outcome.warnings, &outcome.warningsSize) : nullptr;
    if (bindingWarnings && warnings == nullptr) {
        outcome.kind = Outcome::Kind::outOfMemory;
        return;
    }
    DocumentBuilder* document = new (std::nothrow) DocumentBuilder(warnings, &source);
    if (document == nullptr) {
        if (warnings != nullptr) std::fclose(warnings);
        outcome.kind = Outcome::Kind::outOfMemory;
        return;
    }
    slots[slot] = document;
    document->bindAllText(allText);
    // The search reads only the texts of titles, speakers and lines.
    document->keepContainerText(false);

    XmlStreamParser parser(document, true);
    char* errorText = nullptr;
    int errorLine = 0;
    bool readFailed = false;
    bool accepted = true;
    bool parserStarved = false;
    bool isFinal;
    do {
        std::size_t got = 0;
        // After an error the document is dropped whatever the parser would say, so the bytes
        // of this chunk are not parsed.
        if (!file.read(chunk, chunkSize, got)) {
            readFailed = true;
            break;
        }
        isFinal = got < static_cast<std::size_t>(chunkSize);
        errorLine = 0;  // stays 0 when the failure carries no line
        accepted = parser.parse(chunk, static_cast<int>(got), isFinal, errorText, &errorLine);
        parserStarved = !accepted && parser.outOfMemory();
    } while (!isFinal && accepted);
    // Bytes of a damaged stream may reach the parser before the stream's check fails: the rest
    // is read, so that a damaged file is reported as one and not blamed on its bytes.
    if (!accepted && file.compressed() && !file.drain(chunk, chunkSize)) readFailed = true;

    // No warning comes after the last event; a stream that ran out of room lost some.
    bool warningsLost = false;
    if (warnings != nullptr) {
        document->setDiagnostics(nullptr);
        warningsLost = std::ferror(warnings) != 0;
        warningsLost = std::fclose(warnings) != 0 || warningsLost;
    }
    // A kept document that lost a child or a piece of text would be searched as if whole, and
    // a decompressor or a parser without memory is the memory rule too: the document is not
    // bad, the run cannot hold it; so is a warning stream that ran out of room.
    const bool starved =
        warningsLost ||
        (readFailed ? file.outOfMemory() : parserStarved || (accepted && document->droppedData()));
    if (starved) {
        outcome.kind = Outcome::Kind::outOfMemory;
    } else if (readFailed) {
        // The disk failed or the compressed stream is damaged, not the document: say so instead
        // of blaming its bytes.
        outcome.kind = Outcome::Kind::readFailed;
        outcome.errorNumber = file.errorNumber();
        outcome.streamReason = file.streamReason();
    } else if (!accepted) {
        outcome.kind = Outcome::Kind::parseFailed;
        outcome.errorLine = errorLine;
        outcome.errorText = errorText;
        errorText = nullptr;
    }
    delete[] errorText;
    if (readFailed || !accepted) {
        delete document;
        slots[slot] = nullptr;
    } else if (maps != nullptr && outcome.kind == Outcome::Kind::loaded) {
        maps[slot].build(document->play());
    }
}

void DocumentTable::reportOutcome(int slot, const char* path, Outcome& outcome,
                                  std::FILE* messages) const {
    // Each line of the warnings with its file's path, so that a run of many files can be read.
    for (std::size_t at = 0; at < outcome.warningsSize;) {
        const char* line = outcome.warnings + at;
        const void* lineEnd = std::memchr(line, '\n', outcome.warningsSize - at);
        const std::size_t length =
            lineEnd != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - line) + 1
                : outcome.warningsSize - at;
        std::fprintf(messages, "%s: %.*s", path, static_cast<int>(length), line);
        if (lineEnd == nullptr) std::fputc('\n', messages);
        at += length;
    }
    std::free(outcome.warnings);
    outcome.warnings = nullptr;
    outcome.warningsSize = 0;
    const DocumentBuilder* document = slot < count ? slots[slot] : nullptr;
    if (outcome.kind == Outcome::Kind::loaded && noPlayNotes && document != nullptr &&
        document->play() == nullptr) {
        std::fprintf(messages, "playsearch: no play in %s (its top element is %s)\n", path,
                     document->topElementName().c_str());
    }
    switch (outcome.kind) {
        case Outcome::Kind::loaded:
        case Outcome::Kind::outOfMemory:  // the caller's to report, once loading has stopped
            break;
        case Outcome::Kind::openFailed:
            std::fprintf(messages, "Failed to open file %s\n", path);
            break;
        case Outcome::Kind::readFailed:
            std::fprintf(messages, "Failed to read file %s\n\terror: %s\n", path,
                         outcome.streamReason != nullptr ? outcome.streamReason
                                                         : std::strerror(outcome.errorNumber));
            break;
        case Outcome::Kind::parseFailed:
            // A failure for lack of memory ends the load instead, so a missing text is one the
            // library has none for; shown as before, with its text for exhausted memory.
            std::fprintf(messages, "Failed to parse file %s\n\tline: %d\n\terror: %s\n", path,
                         outcome.errorLine,
                         outcome.errorText != nullptr ? outcome.errorText
                                                      : XmlStreamParser::outOfMemoryMessage());
            break;
    }
}

DocumentTable::WorkerPlace& DocumentTable::currentPlace() {
    thread_local WorkerPlace place;
    return place;
}

bool DocumentTable::loadInParallel(const char* const* paths, std::FILE* messages, int workers) {
    const auto workerCount = static_cast<std::size_t>(workers);
    workerChunks = new (std::nothrow) ChunkSource[workerCount - 1];
    auto* outcomes = new (std::nothrow) Outcome[static_cast<std::size_t>(count)];
    auto* held = new (std::nothrow) bool[workerCount]();
    auto* threads = new (std::nothrow) std::thread[workerCount];
    if (workerChunks == nullptr || outcomes == nullptr || held == nullptr || threads == nullptr) {
        delete[] outcomes;
        delete[] held;
        delete[] threads;
        return false;
    }

    ParallelLoad load;
    load.paths = paths;
    load.outcomes = outcomes;
    load.held = held;
    load.count = count;
    int started = 0;
    for (; started < workers; ++started) {
        ChunkSource& source = started == 0 ? chunks : workerChunks[started - 1];
        // The one exception of the C++ library we meet: no thread to be had (a process or
        // user limit). Loading goes on with the workers there are.
        try {
            threads[started] =
                std::thread(&DocumentTable::work, this, std::ref(load), started, std::ref(source));
        } catch (const std::system_error&) {
            break;
        }
    }
    if (started == 0) {
        delete[] threads;
        delete[] held;
        delete[] outcomes;
        return loadInTurn(paths, messages);
    }
    {
        const std::lock_guard<std::mutex> guard(load.lock);
        load.running = started;
        load.started = true;
    }
    load.changed.notify_all();

    // The files in path order, each reported once it is done, by this thread alone.
    bool whole = true;
    int reported = 0;
    for (; reported < count && whole; ++reported) {
        const int slot = reported;
        Outcome outcome;
        {
            std::unique_lock<std::mutex> hold(load.lock);
            load.changed.wait(hold, [&] { return outcomes[slot].done || load.running == 0; });
            // No worker is left to take it: every one was held before its first file.
            if (!outcomes[slot].done) outcomes[slot].kind = Outcome::Kind::outOfMemory;
            outcome = outcomes[slot];
            outcomes[slot].errorText = nullptr;
            outcomes[slot].warnings = nullptr;
        }
        if (progress) std::fprintf(messages, "Parsing file : %s\n", paths[slot]);
        reportOutcome(slot, paths[slot], outcome, messages);
        delete[] outcome.errorText;
        whole = outcome.kind != Outcome::Kind::outOfMemory;
    }
    {
        std::unique_lock<std::mutex> hold(load.lock);
        load.stopping = true;
        load.changed.wait(hold, [&] { return load.running == 0; });
    }
    // A held worker waits inside its allocation for the end of the process, touching nothing.
    for (int w = 0; w < started; ++w) {
        if (held[w]) {
            threads[w].detach();
        } else {
            threads[w].join();
        }
    }
    // The table holds what one file after the other would hold: none of the files parsed after
    // the one that stopped the load. A held worker's document is left to the end of the
    // process, since that worker stopped inside it.
    for (int slot = 0; slot < count; ++slot) {
        if (outcomes[slot].held) {
            slots[slot] = nullptr;
        } else if (slot >= reported) {
            delete slots[slot];
            slots[slot] = nullptr;
        }
        delete[] outcomes[slot].errorText;
        std::free(outcomes[slot].warnings);
    }
    delete[] threads;
    delete[] held;
    delete[] outcomes;
    return whole;
}

void DocumentTable::work(ParallelLoad& load, int worker, ChunkSource& source) {
    WorkerPlace& place = currentPlace();
    place.load = &load;
    place.worker = worker;
    char chunk[chunkSize];
    std::unique_lock<std::mutex> hold(load.lock);
    load.changed.wait(hold, [&] { return load.started; });
    while (!load.stopping && load.next < load.count) {
        const int slot = load.next++;
        hold.unlock();
        place.slot = slot;
        Outcome outcome;
        parseFile(slot, load.paths[slot], chunk, source, outcome);
        hold.lock();
        outcome.done = true;
        load.outcomes[slot] = outcome;
        // Every file before this one was handed out already, so none after it is wanted.
        if (outcome.kind == Outcome::Kind::outOfMemory) load.stopping = true;
        load.changed.notify_all();
    }
    --load.running;
    load.changed.notify_all();
    place.load = nullptr;
}

void DocumentTable::holdWorkerOutOfMemory() {
    WorkerPlace& place = currentPlace();
    if (place.load == nullptr) return;
    ParallelLoad& load = *place.load;
    {
        const std::lock_guard<std::mutex> guard(load.lock);
        if (place.slot >= 0) {
            load.outcomes[place.slot].kind = Outcome::Kind::outOfMemory;
            load.outcomes[place.slot].done = true;
            load.outcomes[place.slot].held = true;
        }
        load.held[place.worker] = true;
        load.stopping = true;
        --load.running;
    }
    load.changed.notify_all();
    // Waits without a lock, a stream or a block of the load, for the process to end.
    for (;;) pause();
}
