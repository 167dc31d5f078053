#include "files/FolderBrowse.h"

#include "files/NativeFsWin.h"

namespace modFiles {

BrowsedFolder FolderAccess(const std::string& folder)
{
    BrowsedFolder access;
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = detail::infoOf(folder);
    if (!info) {
        const DWORD error = ::GetLastError();
        access.why = detail::errorText(error);
        access.status
            = error == ERROR_ACCESS_DENIED ? BrowsedFolder::Status::Unreadable : BrowsedFolder::Status::Missing;
        return access;
    }
    if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        access.status = BrowsedFolder::Status::NotAFolder;
        return access;
    }
    WIN32_FIND_DATAW data{};
    const HANDLE search = ::FindFirstFileExW(
        detail::wide(AddBackslash(folder) + "*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
    } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        // A drive's empty root folder has no entries at all, not even "." and "..".
        access.why = detail::errorText(error);
        access.status = BrowsedFolder::Status::Unreadable;
        return access;
    }
    access.status = BrowsedFolder::Status::Listed;
    return access;
}

std::vector<std::string> FileSystemRoots()
{
    std::vector<std::string> roots;
    const DWORD drives = ::GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if ((drives & (1u << letter)) != 0)
            roots.push_back(std::string(1, static_cast<char>('A' + letter)) + ":\\");
    }
    return roots;
}

} // namespace modFiles
