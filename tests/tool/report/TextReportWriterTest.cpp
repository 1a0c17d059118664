// The rows of a report: texts of any length written whole, and every failed write told.
#include "tool/report/TextReportWriter.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "search/FoundLine.h"
#include "search/LineHit.h"
#include "search/LineMap.h"
#include "search/LiteralMatcher.h"
#include "support/ElementScript.h"
#include "support/FailingOutput.h"
#include "xml/XmlStreamParser.h"

namespace {

/// A zero-terminated text of more than INT_MAX bytes of 'a' that takes 2 MB of memory: one
/// block of 'a's mapped again and again, back to back, then a page of zeros.
class HugeText {
public:
    // When a mapping step fails `base` ends up null, and the test then skips instead of failing.
    HugeText() {
        const int file = memfd_create("huge-text", 0);
        if (file < 0 || ftruncate(file, block) != 0) return;
        // The mapping must be shared so that the bytes written reach the file; a private one would
        // keep them in its own copy, and the later mappings would read zeros.
        void* fill = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (fill == MAP_FAILED) return;
        std::memset(fill, 'a', block);
        munmap(fill, block);
        // This reserves one unbroken range without access. MAP_FIXED replaces whatever lies at its
        // address, so the mappings below may only go to addresses inside this range.
        void* area =
            mmap(nullptr, total(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (area == MAP_FAILED) return;
        base = static_cast<char*>(area);
        for (std::size_t i = 0; i < blocks; ++i) {
            if (mmap(base + i * block, block, PROT_READ, MAP_SHARED | MAP_FIXED, file, 0) ==
                MAP_FAILED) {
                // release() sets `base` to null, which also keeps the step after the loop from
                // mapping its page.
                release();
                break;
            }
        }
        // An anonymous page reads as zeros, so the byte at text()[size()] ends the text.
        if (base != nullptr && mmap(base + blocks * block, 4096, PROT_READ,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            release();
        close(file);
    }
    ~HugeText() { release(); }
    HugeText(const HugeText&) = delete;
    HugeText& operator=(const HugeText&) = delete;

    const char* text() const { return base; }
    static std::size_t size() { return blocks * block; }

private:
    static constexpr std::size_t block = std::size_t{2} << 20;
    // INT_MAX / 2097152 is 1023, so there are 1025 blocks, or 2149580800 bytes: more than a length
    // held in an int can carry.
    static constexpr std::size_t blocks = std::size_t{INT_MAX} / block + 2;
    static std::size_t total() { return blocks * block + 4096; }
    // One munmap takes down the reservation and everything mapped over it. The null set afterwards
    // makes a second call, from the destructor, do nothing.
    void release() {
        if (base != nullptr) munmap(base, total());
        base = nullptr;
    }
    char* base = nullptr;
};

/// An output stream that keeps the first bytes, the last bytes and the count of what it took.
class CountingOutput {
public:
    CountingOutput() {
        cookie_io_functions_t functions{};
        // A lambda without captures converts to the plain function pointer that the C interface
        // takes, and the object comes back as `self`. Returning the full size says that all of it
        // was taken.
        functions.write = [](void* self, const char* data, std::size_t size) -> ssize_t {
            auto* output = static_cast<CountingOutput*>(self);
            output->count += size;
            if (output->head.size() < 64) output->head.append(data, size < 64 ? size : 64);
            // At most the last 64 bytes of a piece are added, then the tail is trimmed to 64: a
            // piece of 10 after a full tail makes 74, and the oldest 10 go.
            output->tail.append(data + (size > 64 ? size - 64 : 0), size > 64 ? 64 : size);
            if (output->tail.size() > 64) output->tail.erase(0, output->tail.size() - 64);
            return static_cast<ssize_t>(size);
        };
        stream = fopencookie(this, "w", functions);
    }
    ~CountingOutput() { std::fclose(stream); }
    CountingOutput(const CountingOutput&) = delete;
    CountingOutput& operator=(const CountingOutput&) = delete;

    std::FILE* get() const { return stream; }
    std::size_t count = 0;
    std::string head;
    std::string tail;

private:
    std::FILE* stream = nullptr;
};

}  // namespace

TEST(TextReportWriter, TextPastTwoGigabytesIsWrittenWhole) {
    const HugeText huge;
    if (huge.text() == nullptr) GTEST_SKIP() << "no room to map a text of 2 GB";
    CountingOutput out;
    TextReportWriter writer(out.get());
    ASSERT_TRUE(writer.writeRow("LINE", 7, huge.text()));
    // Bytes still in the stdio buffer have not reached `count`, so they are flushed before the
    // checks.
    ASSERT_EQ(std::fflush(out.get()), 0);
    EXPECT_EQ(out.count, std::strlen(" LINE 7: ") + HugeText::size() + 1);
    EXPECT_EQ(out.head.substr(0, 12), " LINE 7: aaa");
    EXPECT_EQ(out.tail.substr(out.tail.size() - 3), "aa\n");
}

TEST(TextReportWriter, EveryFailedWriteIsTold) {
    DocumentBuilder document(nullptr);
    const std::string xml =
        "<PLAY><TITLE>T</TITLE><ACT><SCENE><SPEECH><SPEAKER>S</SPEAKER><LINE>the wind</LINE>"
        "</SPEECH></SCENE></ACT></PLAY>";
    XmlStreamParser parser(&document, true);
    char* errorText = nullptr;
    ASSERT_TRUE(parser.parse(xml.data(), static_cast<int>(xml.size()), true, errorText, nullptr));
    ASSERT_NE(document.play(), nullptr);
    LineMap map;
    ASSERT_TRUE(map.build(document.play()));
    LineHit hit{};
    const LiteralMatcher wind("wind", 4, false);
    map.walk(document.play(), wind, nullptr, [&](const LineHit& found) {
        hit = found;
        return true;
    });
    ASSERT_NE(hit.line, nullptr);
    FoundLine line{};
    line.occurrence = 1;
    line.playNumber = 1;
    line.play = document.play();
    line.hit = hit;
    // The whole report, then every place in it where the output can fill up: the header, each
    // row's name, its text and its line end, and the empty line after.
    std::string whole;
    {
        CapturedStream out;
        ASSERT_TRUE(TextReportWriter(out.get()).write(line));
        whole = out.contents();
    }
    // Budgets run from 0 to one byte short of the report, so each byte is once the first that does
    // not fit.
    for (std::size_t budget = 0; budget < whole.size(); ++budget) {
        FailingOutput out(budget);
        TextReportWriter writer(out.get());
        EXPECT_FALSE(writer.write(line)) << budget;
        EXPECT_EQ(writer.errorNumber(), ENOSPC) << budget;
    }
    // Room for exactly the report is enough, which shows that the failures above came from the
    // missing bytes and nothing else.
    FailingOutput enough(whole.size());
    EXPECT_TRUE(TextReportWriter(enough.get()).write(line));
}
