// The paths a folder stands for with -r: every play below it once, in byte order, links to
// folders left alone, and a folder that cannot be read in its place.
#include "tool/RecursivePaths.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

/// A tree of paths written out, each with its kind; a folder's names are the paths under it.
class FakeTree final : public FolderTree {
public:
    std::map<std::string, Kind> kinds;        ///< as lstat sees them
    std::map<std::string, Kind> linkTargets;  ///< what each link leads to
    std::set<std::string> unreadable;

    Kind kind(const std::string& given, bool followed) override {
        const std::string path = withoutSlash(given);
        const auto found = kinds.find(path);
        if (found == kinds.end()) return Kind::missing;
        if (followed && found->second == Kind::link) return linkTargets[path];
        return found->second;
    }
    bool list(const std::string& given, std::vector<std::string>& names) override {
        const std::string path = withoutSlash(given);
        if (unreadable.count(path) != 0) return false;
        const std::string prefix = path + "/";
        // Backwards, so that nothing comes out sorted by chance.
        for (auto at = kinds.rbegin(); at != kinds.rend(); ++at) {
            const std::string& entry = at->first;
            if (entry.compare(0, prefix.size(), prefix) == 0 &&
                entry.find('/', prefix.size()) == std::string::npos)
                names.push_back(entry.substr(prefix.size()));
        }
        return true;
    }

private:
    static std::string withoutSlash(const std::string& path) {
        return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    }
};

std::vector<std::string> expand(FakeTree& tree, const std::vector<const char*>& given) {
    RecursivePaths paths(tree);
    paths.expand(given);
    return std::vector<std::string>(paths.paths().begin(), paths.paths().end());
}

}  // namespace

TEST(RecursivePaths, EveryPlayBelowAFolderOnceInByteOrder) {
    using Kind = FolderTree::Kind;
    FakeTree tree;
    tree.kinds = {
        {"plays", Kind::folder},
        {"plays/b.xml", Kind::file},
        {"plays/a", Kind::folder},
        {"plays/a/z.xml", Kind::file},
        {"plays/a/deeper", Kind::folder},
        {"plays/a/deeper/c.xml.gz", Kind::file},
        {"plays/a.b", Kind::folder},  // '.' sorts before '/': a.b/ before a/
        {"plays/a.b/x.xml", Kind::file},
        {"plays/notes.txt", Kind::file},
        {"plays/old.xml.bak", Kind::file},
        {"plays/.hidden.xml", Kind::file},
        {"plays/fifo.xml", Kind::other},
        {"plays/loop", Kind::link},  // a link back to the folder above
        {"plays/loop.xml", Kind::link},
        {"plays/a/play.xml", Kind::link},  // a link to a file is that file
        {"plays/gone.xml", Kind::link},    // leads nowhere: loading says so
        {"plays/locked", Kind::folder},
        {"plays/locked/hidden.xml", Kind::file},
        {"single.xml", Kind::file},
    };
    tree.linkTargets = {{"plays/loop", Kind::folder},
                        {"plays/loop.xml", Kind::folder},
                        {"plays/a/play.xml", Kind::file},
                        {"plays/gone.xml", Kind::missing}};
    tree.unreadable = {"plays/locked"};

    EXPECT_EQ(
        expand(tree, {"single.xml", "plays", "missing.xml", "plays"}),
        (std::vector<std::string>{
            "single.xml", "plays/.hidden.xml", "plays/a.b/x.xml", "plays/a/deeper/c.xml.gz",
            "plays/a/play.xml", "plays/a/z.xml", "plays/b.xml", "plays/gone.xml", "plays/locked",
            "missing.xml", "plays/.hidden.xml", "plays/a.b/x.xml", "plays/a/deeper/c.xml.gz",
            "plays/a/play.xml", "plays/a/z.xml", "plays/b.xml", "plays/gone.xml", "plays/locked"}));
}

TEST(RecursivePaths, FolderGivenAsWritten) {
    using Kind = FolderTree::Kind;
    FakeTree tree;
    tree.kinds = {{"p", Kind::folder},
                  {"p/x.xml", Kind::file},
                  {"empty", Kind::folder},
                  {"link", Kind::link},
                  {"top", Kind::folder}};
    tree.linkTargets = {{"link", Kind::folder}};
    tree.unreadable = {"top", "link"};
    // A trailing slash gets no second one; a link given is followed; an empty folder stands for
    // nothing; a folder given that cannot be read stands for itself.
    EXPECT_EQ(expand(tree, {"p/", "empty", "link", "top"}),
              (std::vector<std::string>{"p/x.xml", "link", "top"}));
}
