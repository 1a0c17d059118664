// RecursivePaths: the paths of a run with each folder among them standing for its plays.
#ifndef PLAYSEARCH_TOOL_RECURSIVEPATHS_H
#define PLAYSEARCH_TOOL_RECURSIVEPATHS_H

#include <string>
#include <vector>

#include "tool/FolderTree.h"

/// A path that is a folder (a link to one included, as given) stands for every `*.xml` and
/// `*.xml.gz` below it, in byte order of their paths, each in its place as if given there.
/// Below it, symbolic links to folders are not followed (so a link loop is met once, and passed
/// over), other links are taken as the files they name, and what is neither a regular file nor
/// a link (a pipe, a device) is passed over. A folder below it that cannot be read stands for
/// itself, in its place, so that loading says that it cannot be opened. Every other path stays
/// as given.
class RecursivePaths {
public:
    /// Walks `tree` (the file system by default).
    explicit RecursivePaths(FolderTree& tree = FolderTree::system()) : tree(tree) {}

    /// Expands `given`, whose strings must stay for as long as paths() is used.
    void expand(const std::vector<const char*>& given);
    /// The paths, pointers into `given` or into this object.
    const std::vector<const char*>& paths() const { return expanded; }

private:
    /// Adds, unsorted, the plays below `folder` and the folders below it that cannot be read.
    void walk(const std::string& folder, std::vector<std::string>& found);

    FolderTree& tree;
    std::vector<std::vector<std::string>> held;  ///< Each folder's paths, owned.
    std::vector<const char*> expanded;
};

#endif
