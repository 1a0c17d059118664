// ChunkReader: fread for plain files, zlib's inflate for gzip ones.
#include "tool/ChunkReader.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t inputSize = 16384;
// Inflating into room of this size and handing out chunks from it keeps zlib on its fast path,
// which needs some hundreds of bytes of room; straight into 1024-byte chunks a compressed load
// was slower (doc/performance.md).
constexpr std::size_t outputSize = 65536;

// zlib's state and window come from the same non-throwing new as every other block of the
// tool, so that a decompressor without memory is the memory rule like any other.
voidpf allocate(voidpf /*opaque*/, uInt items, uInt size) {
    if (size != 0 && items > SIZE_MAX / size) return Z_NULL;
    return new (std::nothrow) unsigned char[std::size_t{items} * size];
}

void release(voidpf /*opaque*/, voidpf block) { delete[] static_cast<unsigned char*>(block); }

}  // namespace

struct ChunkReader::Inflater {
    z_stream stream{};
    unsigned char input[inputSize];
    unsigned char output[outputSize];
    std::size_t outputAt = 0;   ///< the next byte of `output` to hand out
    std::size_t outputEnd = 0;  ///< the end of what `output` holds
    bool finished = false;      ///< the data ended where a member did
};

ChunkReader::Opened ChunkReader::open(const char* path) {
    close();
    errno = 0;
    file = std::fopen(path, "r");
    if (file == nullptr) {
        // The C library could not get memory for the stream: the memory rule, not a bad path.
        if (errno == ENOMEM) return Opened::outOfMemory;
        error = errno;
        return Opened::failed;
    }
    headSize = std::fread(head, 1, sizeof head, file);
    if (headSize < sizeof head || head[0] != 0x1f || head[1] != 0x8b) return Opened::ok;

    inflater = new (std::nothrow) Inflater;
    if (inflater == nullptr) return Opened::outOfMemory;
    inflater->input[0] = head[0];
    inflater->input[1] = head[1];
    inflater->stream.next_in = inflater->input;
    inflater->stream.avail_in = 2;
    headSize = 0;
    inflater->stream.zalloc = allocate;
    inflater->stream.zfree = release;
    // 16 above the window bits: a gzip header and trailer, checked by zlib.
    const int code = inflateInit2(&inflater->stream, 16 + MAX_WBITS);
    if (code != Z_OK) {
        delete inflater;
        inflater = nullptr;
        if (code == Z_MEM_ERROR) return Opened::outOfMemory;
        error = EIO;
        return Opened::failed;
    }
    inflating = true;
    return Opened::ok;
}

void ChunkReader::close() {
    if (inflater != nullptr) {
        if (inflating) inflateEnd(&inflater->stream);
        delete inflater;
        inflater = nullptr;
    }
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    inflating = false;
    streamEnded = false;
    headSize = 0;
    headGiven = 0;
    error = 0;
    why = nullptr;
    noMemory = false;
}

bool ChunkReader::read(char* chunk, std::size_t capacity, std::size_t& got) {
    got = 0;
    return inflating ? readCompressed(chunk, capacity, got) : readPlain(chunk, capacity, got);
}

bool ChunkReader::drain(char* chunk, std::size_t capacity) {
    std::size_t got = capacity;
    while (got == capacity)
        if (!read(chunk, capacity, got)) return false;
    return true;
}

bool ChunkReader::readPlain(char* chunk, std::size_t capacity, std::size_t& got) {
    while (headGiven < headSize && got < capacity)
        chunk[got++] = static_cast<char>(head[headGiven++]);
    if (got == capacity) return true;
    errno = 0;
    got += std::fread(chunk + got, 1, capacity - got, file);
    // A short read is the end of the data or a read error.
    if (got < capacity && std::ferror(file) != 0) return failRead();
    return true;
}

bool ChunkReader::refill() {
    errno = 0;
    const std::size_t read = std::fread(inflater->input, 1, inputSize, file);
    if (read < inputSize && std::ferror(file) != 0) return failRead();
    inflater->stream.next_in = inflater->input;
    inflater->stream.avail_in = static_cast<uInt>(read);
    return true;
}

bool ChunkReader::readCompressed(char* chunk, std::size_t capacity, std::size_t& got) {
    while (got < capacity) {
        if (inflater->outputAt == inflater->outputEnd) {
            if (inflater->finished) break;  // the end of the data: a short chunk
            if (!inflateMore()) return false;
            continue;
        }
        std::size_t size = inflater->outputEnd - inflater->outputAt;
        if (size > capacity - got) size = capacity - got;
        std::memcpy(chunk + got, inflater->output + inflater->outputAt, size);
        inflater->outputAt += size;
        got += size;
    }
    return true;
}

bool ChunkReader::inflateMore() {
    z_stream& stream = inflater->stream;
    stream.next_out = inflater->output;
    stream.avail_out = static_cast<uInt>(outputSize);
    while (stream.avail_out > 0) {
        if (stream.avail_in == 0) {
            if (!refill()) return false;
            if (stream.avail_in == 0) {
                // The end of the file: whole only where a member has just ended.
                if (!streamEnded) {
                    why = "unexpected end of file";
                    return false;
                }
                inflater->finished = true;
                break;
            }
        }
        streamEnded = false;
        const int code = inflate(&stream, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            // Another member may follow, as in files joined with cat.
            streamEnded = true;
            const int reset = inflateReset(&stream);
            if (reset != Z_OK) return failStream(reset);
        } else if (code != Z_OK && code != Z_BUF_ERROR) {
            return failStream(code);
        }
    }
    inflater->outputAt = 0;
    inflater->outputEnd = outputSize - stream.avail_out;
    return true;
}

bool ChunkReader::failRead() {
    error = errno != 0 ? errno : EIO;
    return false;
}

const char* ChunkReader::reason() const {
    if (why != nullptr) return why;
    return std::strerror(error != 0 ? error : EIO);
}

bool ChunkReader::failStream(int code) {
    if (code == Z_MEM_ERROR) noMemory = true;
    const char* message = inflater->stream.msg;
    why = message != nullptr ? message : zError(code);
    return false;
}
