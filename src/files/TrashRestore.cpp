#include "files/NativeFs.h"
#include "files/OperationSteps.h"
#include "files/TrashFolder.h"
#include "files/modFiles.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace modFiles {

using detail::display;
using detail::errorText;
using detail::UniqueFd;

namespace {

FileResult restoreFailure(const std::string& path, const std::string& why, FailureCause cause = FailureCause::Other)
{
    return {false, "Cannot restore \"" + display(path) + "\" from the trash: " + why, cause};
}

FileResult restoreFailure(const std::string& path, int error)
{
    return restoreFailure(path, errorText(error), causeOfErrno(error));
}

// The name in the trash folder filesFd of the entry that is the file stamp, or empty.
std::string trashedEntry(int filesFd, const FileStamp& stamp)
{
    const int listFd = ::openat(filesFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (folder == nullptr) {
        if (listFd >= 0)
            ::close(listFd);
        return {};
    }
    std::string found;
    while (const dirent* entry = ::readdir(folder)) {
        detail::Stat st{};
        if (::fstatat(filesFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && stampOf(st) == stamp) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

} // namespace

std::string UserDataFolder(std::string& why)
{
    return detail::readyDataHome(why);
}

namespace {

// Finds in the trash the file that was at path (its stamp), and puts it back when move says so.
FileResult takeBack(const std::string& path, const FileStamp& stamp, bool move)
{
    std::string why;
    const std::string data = detail::readyDataHome(why);
    if (data.empty())
        return restoreFailure(path, why, FailureCause::Missing);
    const std::string leaf = detail::lastComponent(path);
    const std::string folder = detail::parentOf(path);
    const UniqueFd folderFd = detail::openFolder(folder);
    detail::Stat folderStat{};
    if (!folderFd.valid() || ::fstat(folderFd.get(), &folderStat) != 0)
        return restoreFailure(path, errno);
    const std::string folderReal = detail::realPath(folder);
    if (folderReal.empty())
        return restoreFailure(path, errno);
    // The trash that a file of this folder goes to is the one it is looked for in.
    const std::string root = detail::trashFor(folderReal, folderStat.st_dev, data + "/Trash");
    const UniqueFd filesFd(::open((root + "/files").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd infoFd(::open((root + "/info").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.empty() || !filesFd.valid() || !infoFd.valid())
        return restoreFailure(path, "the trash holds no such file", FailureCause::Missing);
    const std::string name = trashedEntry(filesFd.get(), stamp);
    if (name.empty())
        return restoreFailure(path, "the trash holds no such file", FailureCause::Missing);
    if (!move)
        return {true, {}};
    const int error = detail::renameNoReplace(filesFd.get(), name.c_str(), folderFd.get(), leaf.c_str());
    if (error == EEXIST)
        return restoreFailure(path, "another file stands there now", FailureCause::Exists);
    if (error != 0)
        return restoreFailure(path, error);
    ::unlinkat(infoFd.get(), (name + ".trashinfo").c_str(), 0);
    return {true, {}};
}

} // namespace

FileResult RestoreFromTrash(const std::string& path, const FileStamp& stamp)
{
    return takeBack(path, stamp, true);
}

FileResult FindInTrash(const std::string& path, const FileStamp& stamp)
{
    return takeBack(path, stamp, false);
}

} // namespace modFiles
