// Search strings given before the run: strings and files of lines, in order, without a prompt,
// and the end of the run after the last one.
#include "tool/SearchStringList.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "support/ElementScript.h"
#include "tool/SearchSession.h"

namespace {

using Strings = std::vector<std::string>;

/// A file holding `text`, removed with the object.
class TextFile {
public:
    explicit TextFile(const std::string& text) {
        char name[] = "/tmp/search-strings-XXXXXX";
        // mkstemp writes the chosen name over the X's in place, so the name has to be a writable
        // array and the path is copied only after the call.
        const int descriptor = mkstemp(name);
        path = name;
        // The stream takes over the descriptor, so fclose below flushes the text and closes both;
        // a reader opening the path afterwards sees all of it.
        std::FILE* file = fdopen(descriptor, "w");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    ~TextFile() { std::remove(path.c_str()); }
    // A copy would remove the file in its destructor while the other object still names it.
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    std::string path;
};

/// The strings a session searches when its lines come from `list`, and what it wrote.
Strings searchedStrings(SearchStringList& list, std::string& written) {
    CapturedStream out;
    // No plays and no input stream: the strings are only read, not searched for, and the list set
    // below is their one source.
    SearchSession session(nullptr, 0, nullptr, out.get());
    session.setLineSource(&list);
    // Without this the session would write its prompt to the output before each read, and the
    // callers' check for empty output would fail.
    session.setPromptStream(nullptr);
    Strings got;
    while (session.readSearchString())
        got.emplace_back(session.searchString(), session.searchLength());
    EXPECT_EQ(session.ending(), SearchSession::Ending::finished);
    written = out.contents();
    return got;
}

}  // namespace

// An empty line, which ends a typed session, is skipped here, and so is a line that starts with a
// zero byte. Only a carriage return right before a line feed is dropped: "c\r\r\n" gives "c\r",
// while "last\r" at the end of the file keeps its own.
TEST(SearchStringList, FileLinesByTheTypedRulesWithoutEndingTheRun) {
    const std::string x5000(5000, 'x');
    struct Case {
        const char* name;
        std::string file;
        Strings expected;
    } cases[] = {
        {"empty file", "", {}},
        {"line ends", "wind\nrain\r\nsnow", {"wind", "rain", "snow"}},
        {"empty lines passed over", "\n\nwind\n\r\n\nrain\n\n", {"wind", "rain"}},
        {"one carriage return at a line's end", "a\rb\r\nc\r\r\nlast\r", {"a\rb", "c\r", "last"}},
        {"any length", x5000 + "\n", {x5000}},
        {"zero bytes", std::string("\0first\nab\0cd\n", 13), {std::string("ab\0", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextFile file(c.file);
        SearchStringList list;
        list.addFile(file.path.c_str());
        // None of these lists holds "-", so there is no standard input to hand over.
        ASSERT_TRUE(list.collect(nullptr));
        std::string written;
        EXPECT_EQ(searchedStrings(list, written), c.expected);
        EXPECT_EQ(written, "") << "a prompt was written";
    }
}

TEST(SearchStringList, StringsAndFilesInTheOrderGiven) {
    const TextFile file("from the file\nand again\n");
    std::FILE* input = std::tmpfile();
    std::fputs("typed in\n", input);
    // The position stands after the text just written; reading from there would find nothing.
    std::rewind(input);
    SearchStringList list;
    list.addString("first");
    list.addFile(file.path.c_str());
    list.addString("");  // no search, and not the end of the run
    // The name "-" stands for the stream passed to collect, so "typed in" comes out at this place
    // in the order, before "last".
    list.addFile("-");
    list.addString("last");
    ASSERT_TRUE(list.collect(input));
    EXPECT_EQ(list.count(), 5u);
    std::string written;
    EXPECT_EQ(searchedStrings(list, written),
              (Strings{"first", "from the file", "and again", "typed in", "last"}));
    std::fclose(input);
}

// The two paths fail at different steps on Linux: the missing file cannot be opened, whereas a
// folder opens for reading and the read itself gives EISDIR.
TEST(SearchStringList, FileThatCannotBeReadIsTold) {
    struct Case {
        const char* path;
        int error;
    } cases[] = {{"/nonexistent/strings.txt", ENOENT}, {"/", EISDIR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SearchStringList list;
        // A good entry ahead of the bad one shows that the path told is the one that failed, not
        // simply the first.
        list.addString("before");
        list.addFile(c.path);
        EXPECT_FALSE(list.collect(nullptr));
        EXPECT_STREQ(list.failedPath(), c.path);
        EXPECT_EQ(list.errorNumber(), c.error);
    }
}
