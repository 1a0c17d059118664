// FolderTree: the file system's folders, through lstat, stat and readdir.
#include "tool/FolderTree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// Asks the system afresh on each call and keeps no state, so a path may change or vanish between
// kind() and list().
class SystemTree final : public FolderTree {
public:
    Kind kind(const std::string& path, bool followed) override {
        struct stat status = {};
        // Any failure gives missing, whatever its errno: a broken link is link through lstat, but
        // missing through stat.
        if ((followed ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0)
            return Kind::missing;
        if (S_ISDIR(status.st_mode)) return Kind::folder;
        if (S_ISREG(status.st_mode)) return Kind::file;
        if (S_ISLNK(status.st_mode)) return Kind::link;
        return Kind::other;
    }

    bool list(const std::string& path, std::vector<std::string>& names) override {
        DIR* folder = opendir(path.c_str());
        if (folder == nullptr) return false;
        while (const dirent* entry = readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            // Copied, since the next readdir may overwrite the entry; added after whatever names
            // already holds.
            names.emplace_back(entry->d_name);
        }
        closedir(folder);
        return true;
    }
};

}  // namespace

FolderTree& FolderTree::system() {
    // Built on the first call, then shared by every caller.
    static SystemTree tree;
    return tree;
}
