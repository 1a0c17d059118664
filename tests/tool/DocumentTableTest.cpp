// Loading into the document table: a document that lost data is never kept as if whole, and a
// file that cannot be opened or read is reported as such.
#include "tool/DocumentTable.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "binding/DocumentStorage.h"
#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "support/ElementScript.h"
#ifndef PLAYSEARCH_NO_STARVING
#include "support/StarvedAllocation.h"
#endif
#include "search/LineMap.h"
#include "tool/SearchSession.h"

namespace {

std::string fixture(const char* name) { return std::string(PLAYSEARCH_FIXTURES_DIR) + "/" + name; }

/// What the fopen of this test program does with a path that a test planned a fault for.
struct PlannedFault {
    int openError;       ///< opening fails with this errno; 0 opens `source`
    const char* source;  ///< the fixture whose bytes are read
    std::size_t budget;  ///< bytes read before every further read fails with EIO
};

std::map<std::string, PlannedFault>& plannedFaults() {
    static std::map<std::string, PlannedFault> faults;
    return faults;
}

using OpenFunction = std::FILE* (*)(const char*, const char*);

OpenFunction libraryOpen() {
    static const auto open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "fopen"));
    return open;
}

/// A file whose reads fail once its budget is spent, as a disk's would.
struct FailingSource {
    std::FILE* file;
    std::size_t left;
};

ssize_t readOrFail(void* cookie, char* buffer, std::size_t size) {
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->left == 0) {
        errno = EIO;
        return -1;
    }
    const std::size_t got = std::fread(buffer, 1, std::min(size, source->left), source->file);
    source->left -= got;
    return static_cast<ssize_t>(got);
}

int closeSource(void* cookie) {
    auto* source = static_cast<FailingSource*>(cookie);
    const int closed = std::fclose(source->file);
    delete source;
    return closed;
}

std::FILE* openPlanned(const PlannedFault& planned) {
    if (planned.openError != 0) {
        errno = planned.openError;
        return nullptr;
    }
    std::FILE* file = libraryOpen()(fixture(planned.source).c_str(), "r");
    if (file == nullptr) return nullptr;
    const cookie_io_functions_t functions = {readOrFail, nullptr, nullptr, closeSource};
    return fopencookie(new FailingSource{file, planned.budget}, "r", functions);
}

}  // namespace

// The C library's fopen, replaced in this program only, so that the table's own call meets the
// planned faults; every other path opens as usual.
extern "C" std::FILE* fopen(const char* path, const char* mode) {
    const auto planned = plannedFaults().find(path);
    if (planned == plannedFaults().end()) return libraryOpen()(path, mode);
    return openPlanned(planned->second);
}

#ifndef PLAYSEARCH_NO_STARVING
namespace {

/// Loads the fixture twice; the `starved`-th allocation fails. Empty when load gave false.
std::string load(const char* name, long starved, bool& loaded) {
    const std::string path = fixture(name);
    const char* const paths[] = {path.c_str(), path.c_str()};
    CapturedStream messages;
    starveAllocation(starved);
    DocumentTable table;
    loaded = table.load(2, paths, messages.get());
    std::string trees;
    if (!loaded) return trees;
    for (int slot = 0; slot < table.slotCount(); ++slot) {
        const DocumentBuilder* document = table.slotArray()[slot];
        if (document != nullptr) describeTree(document->play(), 0, trees);
    }
    return trees;
}

}  // namespace

// Every allocation of the load in turn fails: either loading says so, or both trees are whole.
// The compressed file's decompressor takes its memory the same way.
TEST(DocumentTable, LoadGivesFalseOrEveryTreeWhole) {
    bool loaded = false;
    const std::string plain = load("alpha.xml", 0, loaded);
    ASSERT_TRUE(loaded);
    for (const char* name : {"alpha.xml", "alpha.xml.gz"}) {
        SCOPED_TRACE(name);
        const std::string whole = load(name, 0, loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(whole, plain);
        const long allocations = allocationsSinceStarving();
        // Pooled, each document asks the heap for its chunks alone; on the plain heap (CI's
        // sanitizer build) for every element, array and text.
        ASSERT_GT(allocations, DocumentStorage().pooled() ? 3 : 20);
        for (long n = 1; n <= allocations; ++n) {
            const std::string trees = load(name, n, loaded);
            if (loaded) {
                EXPECT_EQ(trees, whole) << "allocation " << n << " failed";
            }
        }
    }
}

#endif

// Each row: a path that fails as planned, then a good document. A read error is the disk's
// failure, whatever the bytes so far would parse as; memory lacking in fopen is the memory rule.
// Loaded one after the other and two at once alike.
TEST(DocumentTable, OpenAndReadFailuresAreReportedAsSuch) {
    const std::string good = fixture("alpha.xml");
    const std::string readFailure = "\terror: Input/output error\n";
    const struct Case {
        const char* path;
        PlannedFault fault;
        std::string messages;  // after the first path's "Parsing file" line
        bool loaded;
    } cases[] = {
        {"midway.xml",
         {0, "long_line.xml", 1500},
         "Failed to read file midway.xml\n" + readFailure,
         true},
        {"at_a_chunk_end.xml",
         {0, "long_line.xml", 1024},
         "Failed to read file at_a_chunk_end.xml\n" + readFailure,
         true},
        {"first_read.xml",
         {0, "alpha.xml", 0},
         "Failed to read file first_read.xml\n" + readFailure,
         true},
        // Every byte of a whole document came; the read that would find the end failed.
        {"after_the_end.xml",
         {0, "alpha.xml", 768},
         "Failed to read file after_the_end.xml\n" + readFailure,
         true},
        {"denied.xml", {EACCES, nullptr, 0}, "Failed to open file denied.xml\n", true},
        {"starved.xml", {ENOMEM, nullptr, 0}, "", false},
    };
    for (const int jobs : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + ", jobs " + std::to_string(jobs));
            plannedFaults() = {{c.path, c.fault}};
            const char* const paths[] = {c.path, good.c_str()};
            CapturedStream messages;
            DocumentTable table;
            const bool loaded = table.load(2, paths, messages.get(), jobs);
            plannedFaults().clear();
            EXPECT_EQ(loaded, c.loaded);
            const std::string rest = c.loaded ? "Parsing file : " + good + "\n" : "";
            EXPECT_EQ(messages.contents(),
                      "Parsing file : " + std::string(c.path) + "\n" + c.messages + rest);
            ASSERT_EQ(table.slotCount(), 2);
            EXPECT_EQ(table.slotArray()[0], nullptr);
            EXPECT_EQ(table.slotArray()[1] != nullptr, c.loaded);
        }
    }
}

// Many files on several workers: each slot holds its own path's tree, the messages come in path
// order, and a file that runs out of memory stops the load after the files before it alone,
// whichever worker met it first.
TEST(DocumentTable, WorkersKeepPathOrder) {
    const std::string names[] = {"alpha.xml",   "beta.xml", "broken.xml", "long_line.xml",
                                 "missing.xml", "crlf.xml", "subdir",     "tabs.xml"};
    std::vector<std::string> paths;
    for (int round = 0; round < 6; ++round)
        for (const std::string& name : names) paths.push_back(fixture(name.c_str()));
    std::vector<const char*> pathArray;
    for (const std::string& path : paths) pathArray.push_back(path.c_str());
    const int count = static_cast<int>(pathArray.size());

    CapturedStream inTurn;
    DocumentTable expected;
    ASSERT_TRUE(expected.load(count, pathArray.data(), inTurn.get()));
    for (const int jobs : {2, 3, 8, 64}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        CapturedStream messages;
        DocumentTable table;
        ASSERT_TRUE(table.load(count, pathArray.data(), messages.get(), jobs));
        EXPECT_EQ(messages.contents(), inTurn.contents());
        ASSERT_EQ(table.slotCount(), count);
        for (int slot = 0; slot < count; ++slot) {
            const DocumentBuilder* want = expected.slotArray()[slot];
            const DocumentBuilder* got = table.slotArray()[slot];
            ASSERT_EQ(got != nullptr, want != nullptr) << "slot " << slot;
            if (want == nullptr) continue;
            std::string wantTree;
            std::string gotTree;
            describeTree(want->play(), 0, wantTree);
            describeTree(got->play(), 0, gotTree);
            EXPECT_EQ(gotTree, wantTree) << "slot " << slot;
        }
        // Each loaded file's map, built on its worker, answers as the walk through its tree.
        ASSERT_NE(table.lineMaps(), nullptr);
        for (int slot = 0; slot < count; ++slot) {
            EXPECT_EQ(table.lineMaps()[slot].built(), table.slotArray()[slot] != nullptr)
                << "slot " << slot;
        }
        for (const std::string needle : {"the", "e", ", and"}) {
            CapturedStream viaMaps;
            CapturedStream viaWalk;
            SearchSession mapped(table.slotArray(), count, nullptr, viaMaps.get());
            mapped.setLineMaps(table.lineMaps());
            SearchSession walked(table.slotArray(), count, nullptr, viaWalk.get());
            EXPECT_EQ(mapped.search(needle.c_str(), needle.size()),
                      walked.searchLineByLine(needle.c_str(), needle.size()));
            EXPECT_EQ(viaMaps.contents(), viaWalk.contents()) << needle;
        }
    }

    // The 20th and the 30th file cannot be opened for lack of memory: the load stops at the
    // 20th, after the messages of the files before it and its own progress line.
    pathArray[19] = "starved.xml";
    pathArray[29] = "starved too.xml";
    plannedFaults() = {{"starved.xml", {ENOMEM, nullptr, 0}},
                       {"starved too.xml", {ENOMEM, nullptr, 0}}};
    CapturedStream stoppedInTurn;
    DocumentTable stoppedExpected;
    EXPECT_FALSE(stoppedExpected.load(count, pathArray.data(), stoppedInTurn.get()));
    for (const int jobs : {2, 8}) {
        SCOPED_TRACE("stopped, jobs " + std::to_string(jobs));
        CapturedStream messages;
        DocumentTable table;
        EXPECT_FALSE(table.load(count, pathArray.data(), messages.get(), jobs));
        EXPECT_EQ(messages.contents(), stoppedInTurn.contents());
        // The files after the 20th are not kept, whether or not a worker had parsed them.
        for (int slot = 0; slot < count; ++slot)
            EXPECT_EQ(table.slotArray()[slot] != nullptr,
                      stoppedExpected.slotArray()[slot] != nullptr)
                << "slot " << slot;
    }
    plannedFaults().clear();
}
