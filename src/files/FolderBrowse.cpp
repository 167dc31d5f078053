#include "files/FolderBrowse.h"

#include "files/FileStamp.h"
#include "files/modFiles.h"

namespace modFiles {

BrowsedFolder BrowseFolder(const std::string& folder)
{
    BrowsedFolder browsed = FolderAccess(folder);
    if (browsed.status != BrowsedFolder::Status::Listed)
        return browsed;
    const std::optional<FoundList> found = FindFiles(folder, "*", kListingMask, false);
    if (!found) {
        browsed.status = BrowsedFolder::Status::Missing; // gone between the two looks
        return browsed;
    }
    const std::size_t prefix = AddBackslash(folder).size();
    browsed.entries.reserve(found->size());
    for (const FoundEntry& entry : *found) {
        const FoundFile file = findFile(entry.path);
        if (file.kind == FoundFile::Kind::Missing)
            continue; // gone since it was listed
        BrowsedEntry shown;
        shown.path = entry.path;
        shown.name = entry.path.substr(prefix);
        shown.isFolder = entry.isFolder;
        shown.size = entry.isFolder ? 0 : file.stamp.size;
        shown.modifiedNs = file.stamp.modifiedNs;
        browsed.entries.push_back(std::move(shown));
    }
    return browsed;
}

} // namespace modFiles
