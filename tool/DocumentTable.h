// DocumentTable: the documents named on the command line, loaded one slot per path.
#ifndef PLAYSEARCH_TOOL_DOCUMENTTABLE_H
#define PLAYSEARCH_TOOL_DOCUMENTTABLE_H

#include <cstdio>

#include "binding/ChunkSource.h"

class DocumentBuilder;
class LineMap;

/// Loads each path into a DocumentBuilder of its own and keeps it in the path's slot, so that a
/// slot's position is always its path's position among the arguments. A slot stays none when its
/// file cannot be opened, cannot be read to its end, or fails to parse. Owns the builders;
/// destroys them in slot order.
class DocumentTable {
public:
    DocumentTable() = default;
    ~DocumentTable();

    DocumentTable(const DocumentTable&) = delete;
    DocumentTable& operator=(const DocumentTable&) = delete;

    /// Loads `count` paths, in order, writing progress and failures to `messages`. Files are read
    /// in text mode, 1024 bytes at a time (of the decompressed bytes where a file is gzip, a
    /// damaged stream being a read failure); a bad file is reported and loading goes on. Returns
    /// false only when memory ran out (opening a file for lack of memory included) or a loaded
    /// document lost data to a limit of the bound tree, after which the table holds what it
    /// loaded so far. Call once.
    ///
    /// `jobs` above 1 parses up to that many files at once, each worker thread with a chunk
    /// source of its own; every byte written, and the result, stay those of one file after the
    /// other: a file's messages are written, by the calling thread alone, once every file before
    /// it is done, and loading stops at the first file in path order that ran out of memory.
    bool load(int count, const char* const* paths, std::FILE* messages, int jobs = 1);

    /// Whether load writes the `Parsing file : PATH` line of each path (by default it does);
    /// failures are written either way.
    void setProgress(bool shown) { progress = shown; }

    /// Whether load writes each document's binding warnings (and their location lines), every
    /// line after its file's `Parsing file` line and before its failure, as `PATH: ` and the
    /// line. Off by default.
    void setBindingWarnings(bool shown) { bindingWarnings = shown; }
    /// Whether load writes `playsearch: no play in PATH (its top element is NAME)` for a file
    /// that loaded but holds no play. Off by default.
    void setNoPlayNotes(bool shown) { noPlayNotes = shown; }

    /// For a new-handler that ends the process when memory runs out. On a thread that parses
    /// for a table's load, it marks that thread's file as out of memory and never returns: the
    /// thread then waits for the end of the process, and the load gives false once the files
    /// before are reported (or goes on to report an earlier file's lack first). On any other
    /// thread it returns at once. The held worker's document is left to the end of the process.
    static void holdWorkerOutOfMemory();

    /// Binds every text of the documents loaded from now on (DocumentBuilder::bindAllText).
    void bindAllText(bool all) { allText = all; }

    int slotCount() const { return count; }
    /// The slots themselves, slotCount() of them (none when there are no paths).
    const DocumentBuilder* const* slotArray() const { return slots; }
    /// The map of each slot's line texts, slotCount() of them, built as each document loaded,
    /// while its tree was fresh in the cache and on the thread that parsed it; a map that could
    /// not be had is not built (LineMap::built). None when there are no paths or the block of
    /// maps could not be had.
    const LineMap* lineMaps() const { return maps; }

private:
    struct Outcome;
    struct ParallelLoad;
    struct WorkerPlace;

    /// Writes the progress line, then fills or leaves empty one slot and writes its failure;
    /// false when memory ran out or the document lost data.
    bool loadFile(int slot, const char* path, char* chunk, std::FILE* messages);
    /// Fills or leaves empty one slot from `source`'s chunks, writing nothing: `outcome` says
    /// what to report.
    void parseFile(int slot, const char* path, char* chunk, ChunkSource& source, Outcome& outcome);
    /// Writes the warnings and the failure of a file whose progress line is out, or for a loaded
    /// file without a play, that note; releases the warnings.
    void reportOutcome(int slot, const char* path, Outcome& outcome, std::FILE* messages) const;

    /// One file after the other, on this thread.
    bool loadInTurn(const char* const* paths, std::FILE* messages);
    bool loadInParallel(const char* const* paths, std::FILE* messages, int workers);
    /// One worker thread: takes the next file in path order until none is left or loading stops.
    void work(ParallelLoad& load, int worker, ChunkSource& source);
    /// Where the calling thread works, if it is a worker: one per thread.
    static WorkerPlace& currentPlace();

    /// The chunks of every document's tree: they live together until the end of the run, so
    /// they share huge pages. The first (or only) worker's; goes after the builders.
    ChunkSource chunks;
    /// Owned, one per further worker of a parallel load; goes after the builders.
    ChunkSource* workerChunks = nullptr;
    DocumentBuilder** slots = nullptr;  ///< Owned, with the builders in it.
    /// Owned, one per slot (LineMap::newArray); none when their block could not be had.
    LineMap* maps = nullptr;
    int count = 0;
    bool allText = false;
    bool progress = true;
    bool bindingWarnings = false;
    bool noPlayNotes = false;
};

#endif
