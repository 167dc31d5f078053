#include "files/FolderBrowse.h"

#include "files/NativeFs.h"

#include <cerrno>

namespace modFiles {

BrowsedFolder FolderAccess(const std::string& folder)
{
    BrowsedFolder access;
    const detail::UniqueFd fd = detail::openFolder(folder);
    if (fd.valid()) {
        access.status = BrowsedFolder::Status::Listed;
        return access;
    }
    const int error = errno;
    access.why = detail::errorText(error);
    if (error == ENOENT)
        access.status = BrowsedFolder::Status::Missing;
    else if (error == ENOTDIR)
        access.status = BrowsedFolder::Status::NotAFolder;
    else
        access.status = BrowsedFolder::Status::Unreadable;
    return access;
}

std::vector<std::string> FileSystemRoots()
{
    return {"/"};
}

} // namespace modFiles
