// FolderTree: what the recursive walk asks of the file system.
#ifndef PLAYSEARCH_TOOL_FOLDERTREE_H
#define PLAYSEARCH_TOOL_FOLDERTREE_H

#include <string>
#include <vector>

/// An interface so that tests can give the walk a tree of their own, with folders that cannot
/// be read even by a test that runs as root. system() is the real file system.
class FolderTree {
public:
    enum class Kind { folder, file, link, other, missing };

    virtual ~FolderTree() = default;

    /// What `path` is, a symbolic link taken as itself (`link`) unless `followed`: then what it
    /// leads to, `missing` when that cannot be told (a broken link, a loop of links).
    virtual Kind kind(const std::string& path, bool followed) = 0;
    /// The names in the folder at `path`, but `.` and `..`, in any order; false when it cannot
    /// be read.
    virtual bool list(const std::string& path, std::vector<std::string>& names) = 0;

    /// The file system itself.
    static FolderTree& system();
};

#endif
