#include "files/NativeFsWin.h"
#include "files/OperationSteps.h"
#include "files/RecycleBinWin.h"

#include "platform/WidePath.h"

#include <cstdlib>

namespace modFiles {

namespace {

FileResult restoreFailure(const std::string& path, const std::string& why, FailureCause cause = FailureCause::Other)
{
    return {false, "Cannot restore \"" + detail::display(path) + "\" from the Recycle Bin: " + why, cause};
}

bool sameSizeAndTime(const FileStamp& a, const FileStamp& b)
{
    return a.size == b.size && a.modifiedNs == b.modifiedNs;
}

} // namespace

namespace detail {

FileResult restoreFromBinItems(
    const std::string& path, const FileStamp& stamp, const std::vector<BinItem>& items, bool move)
{
    const BinItem* exact = nullptr;
    std::vector<const BinItem*> alike;
    for (const BinItem& item : items) {
        const std::optional<BY_HANDLE_FILE_INFORMATION> info = infoOf(item.file);
        if (!info || (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const FileStamp found = stampOf(*info);
        if (!sameSizeAndTime(found, stamp))
            continue;
        alike.push_back(&item);
        if (found.inode == stamp.inode && (found.device == stamp.device || item.hostPath))
            exact = &item;
    }
    const BinItem* chosen = exact != nullptr ? exact : alike.size() == 1 ? alike.front() : nullptr;
    if (chosen == nullptr) {
        return restoreFailure(path,
            alike.empty() ? std::string("the Recycle Bin holds no such file")
                          : std::to_string(alike.size()) + " files of the Recycle Bin could be it",
            FailureCause::Missing);
    }
    if (!move)
        return {true, {}};
    // No MOVEFILE_REPLACE_EXISTING: a file that stands at the path now stays.
    if (::MoveFileExW(wide(chosen->file).c_str(), wide(path).c_str(), 0) == 0) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return restoreFailure(path, "another file stands there now", FailureCause::Exists);
        return restoreFailure(path, errorText(error), causeOf(error));
    }
    ::DeleteFileW(wide(chosen->record).c_str());
    return {true, {}};
}

} // namespace detail

std::string UserDataFolder(std::string& why)
{
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || local[0] == L'\0') {
        why = "the user's data folder is not known (LOCALAPPDATA is not set)";
        return {};
    }
    return platform::narrow(local);
}

// The volume's own bin first; under Wine, whose shell moves deleted files into the host's trash, that one.
namespace {

std::vector<detail::BinItem> binItemsOf(const std::string& path)
{
    std::vector<detail::BinItem> items;
    if (const std::string folder = detail::volumeBinFolder(path); !folder.empty())
        items = detail::volumeBinItems(folder, path);
    for (detail::BinItem& item : detail::wineBinItems(path))
        items.push_back(std::move(item));
    return items;
}

} // namespace

FileResult RestoreFromTrash(const std::string& path, const FileStamp& stamp)
{
    return detail::restoreFromBinItems(path, stamp, binItemsOf(path), true);
}

FileResult FindInTrash(const std::string& path, const FileStamp& stamp)
{
    return detail::restoreFromBinItems(path, stamp, binItemsOf(path), false);
}

} // namespace modFiles
