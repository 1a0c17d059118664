// RecursivePaths: folders walked depth first, their plays sorted, links to folders left alone.
#include "tool/RecursivePaths.h"

#include <algorithm>
#include <cstring>

namespace {

bool endsWith(const std::string& name, const char* end) {
    const std::size_t length = std::strlen(end);
    return name.size() > length && name.compare(name.size() - length, length, end) == 0;
}

bool isPlayName(const std::string& name) {
    return endsWith(name, ".xml") || endsWith(name, ".xml.gz");
}

}  // namespace

void RecursivePaths::expand(const std::vector<const char*>& given) {
    for (const char* path : given) {
        if (tree.kind(path, true) != FolderTree::Kind::folder) {
            expanded.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        walk(path, found);
        // Byte order of the whole paths, so that a/b.xml and a.b/c.xml come as a listing sorts
        // them, not as the walk met them.
        std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
            return std::strcmp(a.c_str(), b.c_str()) < 0;
        });
        held.push_back(std::move(found));
        for (const std::string& play : held.back()) expanded.push_back(play.c_str());
    }
}

void RecursivePaths::walk(const std::string& folder, std::vector<std::string>& found) {
    std::vector<std::string> names;
    if (!tree.list(folder, names)) {
        // Said when it is loaded: a folder that cannot be read cannot be opened either.
        found.push_back(folder);
        return;
    }
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) {
        const std::string path = prefix + name;
        switch (tree.kind(path, false)) {
            case FolderTree::Kind::folder:
                walk(path, found);
                break;
            case FolderTree::Kind::link:
                // A link to a folder is not followed, so no loop of folders is walked; a link
                // that leads nowhere is a play that loading says it cannot open.
                if (isPlayName(name) && tree.kind(path, true) != FolderTree::Kind::folder &&
                    tree.kind(path, true) != FolderTree::Kind::other)
                    found.push_back(path);
                break;
            case FolderTree::Kind::file:
            case FolderTree::Kind::missing:  // gone since the listing, or not to be looked at
                if (isPlayName(name)) found.push_back(path);
                break;
            case FolderTree::Kind::other:
                break;
        }
    }
}
