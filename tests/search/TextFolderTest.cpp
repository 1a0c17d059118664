// TextFolder: clusters of many marks fold as the library's whole-string normalisation does.
#include <gtest/gtest.h>

#include <utf8proc.h>

#include <cstdlib>
#include <random>
#include <string>

#include "search/TextFolder.h"

namespace {

std::string folded(const TextFolder& folder, const std::string& text) {
    HeapArray<char> out;
    EXPECT_TRUE(folder.fold(text.data(), text.size(), out, nullptr));
    return std::string(out.size() > 0 ? out.data() : "", out.size());
}

/// The library's own mapping of the whole text, canonical ordering and all.
std::string mapped(const std::string& text, bool ignoreCase, bool ignoreAccents) {
    const int options = UTF8PROC_COMPOSE | (ignoreCase ? UTF8PROC_CASEFOLD : 0) |
                        (ignoreAccents ? UTF8PROC_STRIPMARK : 0);
    utf8proc_uint8_t* result = nullptr;
    const utf8proc_ssize_t size =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &result,
                     static_cast<utf8proc_option_t>(options));
    EXPECT_GE(size, 0);
    std::string out(reinterpret_cast<const char*>(result),
                    size > 0 ? static_cast<std::size_t>(size) : 0);
    std::free(result);
    return out;
}

}  // namespace

TEST(TextFolder, LongRunsOfMarksInCanonicalOrder) {
    // Marks of the classes 230 (acute, grave), 220 (grave below, dot below), 202 (cedilla),
    // 1 (tilde overlay) and 0 (a starter that some of them compose with), after letters that
    // compose with some of them and fold in case.
    const char* const pieces[] = {"e",        "E",        "c",        "\xCC\x81", "\xCC\x80",
                                  "\xCC\x96", "\xCC\xA3", "\xCC\xA7", "\xCC\xB4", "\xC3\x89",
                                  "\xCE\xA3", "\xC3\x9F", " "};
    std::mt19937 random(26);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            // Mostly marks, so that clusters run long.
            const std::size_t piece = random() % 4 == 0
                                          ? random() % (sizeof pieces / sizeof pieces[0])
                                          : 3 + random() % 6;
            text += pieces[piece];
        }
        for (int mode = 1; mode < 4; ++mode) {
            const bool ignoreCase = (mode & 1) != 0;
            const bool ignoreAccents = (mode & 2) != 0;
            EXPECT_EQ(folded(TextFolder(ignoreCase, ignoreAccents), text),
                      mapped(text, ignoreCase, ignoreAccents))
                << text << " mode " << mode;
        }
    }
    // The hostile shape itself: one cluster of a letter and thousands of alternating marks.
    std::string cluster = "E";
    for (int i = 0; i < 2000; ++i) cluster += "\xCC\x81\xCC\x96";
    EXPECT_EQ(folded(TextFolder(true, false), cluster), mapped(cluster, true, false));
    EXPECT_EQ(folded(TextFolder(false, true), cluster), "E");
}
