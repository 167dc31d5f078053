#include "window/EntryPaths.h"

#include "files/modFiles.h"
#include "lists/TextureEntry.h"

namespace {

std::string folderOf(const TextureEntry& folder)
{
    for (int row = 0; row < folder.childCount(); ++row) {
        const TextureEntry* child = folder.childAt(row);
        if (!child->isFolder())
            return modFiles::GetParentFolder(child->Tag());
        const std::string below = folderOf(*child);
        if (!below.empty())
            return modFiles::GetParentFolder(below);
    }
    return {};
}

} // namespace

std::string entryPath(const TextureEntry& entry)
{
    return entry.isFolder() ? folderOf(entry) : entry.Tag();
}

std::string entryFolder(const TextureEntry& entry)
{
    const std::string path = entryPath(entry);
    return entry.isFolder() || path.empty() ? path : modFiles::GetParentFolder(path);
}
