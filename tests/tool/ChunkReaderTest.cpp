// Reading files in chunks: a gzip file gives the same chunks as the plain file it holds, one
// member or several; a damaged or cut stream is a read failure with zlib's reason; and the
// document table loads compressed plays like plain ones.
#include "tool/ChunkReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/ElementScript.h"
#include "tool/DocumentTable.h"

namespace {

std::string fixture(const char* name) { return std::string(PLAYSEARCH_FIXTURES_DIR) + "/" + name; }

std::string contentsOf(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return text;
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    std::fclose(file);
    return text;
}

/// `text` compressed as one gzip member.
std::string gzipped(const std::string& text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

/// A file holding `bytes`, removed with the object.
class BytesFile {
public:
    explicit BytesFile(const std::string& bytes) {
        char name[] = "/tmp/chunk-reader-XXXXXX";
        const int descriptor = mkstemp(name);
        path = name;
        std::FILE* file = fdopen(descriptor, "w");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    ~BytesFile() { std::remove(path.c_str()); }
    BytesFile(const BytesFile&) = delete;
    BytesFile& operator=(const BytesFile&) = delete;
    std::string path;
};

/// The chunk sizes and bytes read from `path` until a short chunk or a failure.
struct Reading {
    bool ok = true;
    std::vector<std::size_t> sizes;
    std::string bytes;
    std::string reason;
    bool compressed = false;
};

Reading readAll(const std::string& path) {
    Reading reading;
    ChunkReader reader;
    EXPECT_EQ(reader.open(path.c_str()), ChunkReader::Opened::ok);
    reading.compressed = reader.compressed();
    char chunk[1024];
    std::size_t got = sizeof chunk;
    while (got == sizeof chunk) {
        if (!reader.read(chunk, sizeof chunk, got)) {
            reading.ok = false;
            reading.reason = reader.reason();
            break;
        }
        reading.sizes.push_back(got);
        reading.bytes.append(chunk, got);
    }
    return reading;
}

}  // namespace

TEST(ChunkReader, CompressedGivesTheChunksOfThePlainFile) {
    const std::string exact = contentsOf(fixture("exact1024.xml"));
    const std::string play = contentsOf(fixture("alpha.xml"));
    const std::string large(300000, 'y');
    struct Case {
        const char* name;
        std::string plain;
        std::string stored;  // what the file holds
    } cases[] = {
        {"exactly one chunk", exact, gzipped(exact)},
        {"a play", play, gzipped(play)},
        {"larger than the input buffer", large, gzipped(large)},
        {"members one after another", play + exact, gzipped(play) + gzipped(exact)},
        {"empty content", "", gzipped("")},
        {"one magic byte alone is plain", "\x1f", "\x1f"},
        {"plain file", play, play},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BytesFile file(c.stored);
        const Reading reading = readAll(file.path);
        ASSERT_TRUE(reading.ok) << reading.reason;
        EXPECT_EQ(reading.compressed, c.stored != c.plain);
        EXPECT_EQ(reading.bytes, c.plain);
        for (std::size_t i = 0; i + 1 < reading.sizes.size(); ++i)
            EXPECT_EQ(reading.sizes[i], 1024u) << i;
        EXPECT_LT(reading.sizes.back(), 1024u);
    }
}

TEST(ChunkReader, DamagedStreamIsAReadFailureWithZlibsReason) {
    const std::string play = contentsOf(fixture("alpha.xml"));
    const std::string whole = gzipped(play);
    std::string badHeader = whole;
    badHeader[2] = 9;  // no such compression method
    std::string badCheck = whole;
    badCheck[badCheck.size() - 6] ^= 0x55;  // the trailer's check value
    struct Case {
        const char* name;
        std::string stored;
        const char* reason;
    } cases[] = {
        {"unknown method", badHeader, "unknown compression method"},
        {"wrong check value", badCheck, "incorrect data check"},
        {"cut short", whole.substr(0, whole.size() / 2), "unexpected end of file"},
        {"only the magic bytes", "\x1f\x8b", "unexpected end of file"},
        {"garbage after a member", whole + "junk", "incorrect header check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BytesFile file(c.stored);
        const Reading reading = readAll(file.path);
        EXPECT_FALSE(reading.ok);
        EXPECT_EQ(reading.reason, c.reason);
    }
}

// A compressed play loads as its plain file does; a damaged one is reported as unreadable (also
// when its bytes fail to parse before the damage shows) and its slot stays empty, while
// loading goes on; bad XML in a sound stream is a parse failure as ever.
TEST(ChunkReader, DocumentTableLoadsCompressedPlays) {
    const std::string play = contentsOf(fixture("alpha.xml"));
    const BytesFile good(gzipped(play));
    std::string cut = gzipped(play);
    cut.resize(cut.size() - 10);
    const BytesFile damaged(cut);
    const std::string badXml = "<PLAY><</PLAY>" + std::string(3000, ' ');
    std::string badXmlBadCheck = gzipped(badXml);
    badXmlBadCheck[badXmlBadCheck.size() - 6] ^= 0x55;
    const BytesFile parsedThenDamaged(badXmlBadCheck);
    const BytesFile soundButBadXml(gzipped(badXml));
    const std::string plainPath = fixture("alpha.xml");
    const char* paths[] = {good.path.c_str(), damaged.path.c_str(), parsedThenDamaged.path.c_str(),
                           soundButBadXml.path.c_str(), plainPath.c_str()};
    CapturedStream messages;
    DocumentTable table;
    ASSERT_TRUE(table.load(5, paths, messages.get()));
    EXPECT_EQ(messages.contents(),
              "Parsing file : " + good.path + "\nParsing file : " + damaged.path +
                  "\nFailed to read file " + damaged.path +
                  "\n\terror: unexpected end of file\nParsing file : " + parsedThenDamaged.path +
                  "\nFailed to read file " + parsedThenDamaged.path +
                  "\n\terror: incorrect data check\nParsing file : " + soundButBadXml.path +
                  "\nFailed to parse file " + soundButBadXml.path +
                  "\n\tline: 1\n\terror: not well-formed (invalid token)\nParsing file : " +
                  plainPath + "\n");
    ASSERT_EQ(table.slotCount(), 5);
    const bool kept[] = {true, false, false, false, true};
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(table.slotArray()[slot] != nullptr, kept[slot]) << slot;
}
