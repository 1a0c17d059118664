// Loading into the document table: a document that lost data is never kept as if whole.
#include "tool/DocumentTable.h"

#include <gtest/gtest.h>

#include <string>

#include "binding/DocumentStorage.h"
#include "plays/DocumentBuilder.h"
#include "plays/PlayElement.h"
#include "support/ElementScript.h"
#include "support/StarvedAllocation.h"

namespace {

/// Loads the fixture twice; the `starved`-th allocation fails. Empty when load gave false.
std::string load(long starved, bool& loaded) {
    const std::string path = std::string(PLAYSEARCH_FIXTURES_DIR) + "/alpha.xml";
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
TEST(DocumentTable, LoadGivesFalseOrEveryTreeWhole) {
    bool loaded = false;
    const std::string whole = load(0, loaded);
    ASSERT_TRUE(loaded);
    const long allocations = allocationsSinceStarving();
    // Pooled, each document asks the heap for its chunks alone; on the plain heap (CI's sanitizer
    // build) for every element, array and text.
    ASSERT_GT(allocations, DocumentStorage().pooled() ? 3 : 20);
    for (long n = 1; n <= allocations; ++n) {
        const std::string trees = load(n, loaded);
        if (loaded) {
            EXPECT_EQ(trees, whole) << "allocation " << n << " failed";
        }
    }
}
