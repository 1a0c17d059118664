// ChunkReader: the bytes of a file, plain or gzip-compressed, a chunk at a time.
#ifndef PLAYSEARCH_TOOL_CHUNKREADER_H
#define PLAYSEARCH_TOOL_CHUNKREADER_H

#include <cstddef>
#include <cstdio>

/// Reads a file in chunks. A file that starts with the gzip magic bytes is decompressed as it is
/// read, one member after another, and its chunks are of the decompressed bytes; any other file
/// is read as it is. Holds the file and the decompressor until closed or destroyed.
class ChunkReader {
public:
    enum class Opened {
        ok,
        failed,       ///< the file could not be opened; errorNumber() says why
        outOfMemory,  ///< no memory for the stream or the decompressor
    };

    ChunkReader() = default;
    ~ChunkReader() { close(); }

    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    /// Opens `path` for reading, in text mode.
    Opened open(const char* path);
    /// Fills `chunk` with up to `capacity` bytes, `got` of them; fewer only at the end of the
    /// data. False when the file could not be read (errorNumber()), a compressed stream is
    /// damaged (streamReason()) or memory ran out (outOfMemory()).
    bool read(char* chunk, std::size_t capacity, std::size_t& got);
    /// Reads on to the end of the data through `chunk`, whose bytes are dropped; false as read.
    bool drain(char* chunk, std::size_t capacity);
    void close();

    bool compressed() const { return inflating; }
    /// The errno value of a failed open or read; 0 when the stream was damaged.
    int errorNumber() const { return error; }
    /// The decompressor's reason for a damaged stream, a static text; none for other failures.
    const char* streamReason() const { return why; }
    /// Why the last read failed, in words: the decompressor's reason or the system's.
    const char* reason() const;
    bool outOfMemory() const { return noMemory; }

private:
    bool readPlain(char* chunk, std::size_t capacity, std::size_t& got);
    bool readCompressed(char* chunk, std::size_t capacity, std::size_t& got);
    /// Decompresses the next bytes into the decompressor's room; false on a damaged stream or a
    /// read error.
    bool inflateMore();
    /// Refills the compressed input; false on a read error.
    bool refill();
    bool failRead();
    bool failStream(int code);

    std::FILE* file = nullptr;
    /// The decompressor's state (zlib's z_stream), owned; none for a plain file.
    struct Inflater;
    Inflater* inflater = nullptr;
    bool inflating = false;
    bool streamEnded = false;  ///< the last member ended where the input did
    unsigned char head[2] = {};
    std::size_t headSize = 0;   ///< bytes read into `head`: a plain file's first bytes
    std::size_t headGiven = 0;  ///< of them, handed on already
    int error = 0;
    const char* why = nullptr;
    bool noMemory = false;
};

#endif
