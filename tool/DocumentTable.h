// DocumentTable: the documents named on the command line, loaded one slot per path.
#ifndef PLAYSEARCH_TOOL_DOCUMENTTABLE_H
#define PLAYSEARCH_TOOL_DOCUMENTTABLE_H

#include <cstdio>

#include "binding/ChunkSource.h"

class DocumentBuilder;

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
    bool load(int count, const char* const* paths, std::FILE* messages);

    int slotCount() const { return count; }
    /// The slots themselves, slotCount() of them (none when there are no paths).
    const DocumentBuilder* const* slotArray() const { return slots; }

private:
    /// Fills or leaves empty one slot; false when memory ran out or the document lost data.
    bool loadFile(int slot, const char* path, char* chunk, std::FILE* messages);

    /// The chunks of every document's tree: they live together until the end of the run, so
    /// they share huge pages. Goes after the builders.
    ChunkSource chunks;
    DocumentBuilder** slots = nullptr;  ///< Owned, with the builders in it.
    int count = 0;
};

#endif
