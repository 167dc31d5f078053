#include "files/Trash.h"

#include "files/Leftovers.h"
#include "files/NativeFs.h"
#include "files/OperationSteps.h"
#include "files/PercentEncoding.h"
#include "files/TemporaryNames.h"
#include "files/TrashFolder.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modFiles::detail {

namespace {

constexpr const char* kInfoSuffix = ".trashinfo";
constexpr std::size_t kInfoSuffixSize = 10;

FileResult trashFailure(const std::string& path, const std::string& why, FailureCause cause = FailureCause::Other)
{
    return {false, "Cannot move \"" + display(path) + "\" to the trash: " + why, cause};
}

FileResult trashFailure(const std::string& path, int error)
{
    return trashFailure(path, errorText(error), causeOfErrno(error));
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string deletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Writes a new record file (never replacing one); 0 or an errno value.
int writeRecord(int infoFd, const std::string& name, const std::string& text)
{
    UniqueFd file(::openat(infoFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.valid())
        return errno;
    if (writeAll(file.get(), text) && ::fsync(file.get()) == 0 && file.close())
        return 0;
    const int error = errno != 0 ? errno : EIO;
    ::unlinkat(infoFd, name.c_str(), 0);
    return error;
}

} // namespace

std::string trashedName(const std::string& leaf, int n)
{
    // Appended: GCC 12 at -O3 gives a false -Wrestrict for a literal + a temporary string.
    const std::string number = n == 1 ? std::string() : std::string(".").append(std::to_string(n));
    if (leaf.size() + number.size() + kInfoSuffixSize <= NAME_MAX)
        return leaf + number;
    // The record's name must fit too: keep the extension and as much of the name as fits, cut between two
    // characters. The record keeps the whole original path.
    const std::size_t dot = leaf.rfind('.');
    const std::string extension
        = dot != std::string::npos && dot > 0 && leaf.size() - dot <= 16 ? leaf.substr(dot) : "";
    std::size_t keep = NAME_MAX - kInfoSuffixSize - number.size() - extension.size();
    while (keep > 0 && (static_cast<unsigned char>(leaf[keep]) & 0xC0) == 0x80)
        --keep;
    return leaf.substr(0, keep) + number + extension;
}

namespace {

void removeStaleReservations(int infoFd, int filesFd, const std::string& infoPath)
{
    // A reservation left by a killed move is a hard link of its record: when the file never reached files/,
    // the record goes too, so that no trash client lists a file that is not there.
    // Whatever its age: its process has ended, so its move is over (a shared trash's other machines are not
    // told apart from ended processes of this one).
    forStaleTemporaries(infoFd, infoPath, kCopySuffix, [&](const std::string& reservation, const struct stat& st) {
        if (st.st_nlink > 1) {
            const int listFd = ::openat(infoFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
            std::vector<std::string> records;
            while (folder != nullptr) {
                const dirent* entry = ::readdir(folder);
                if (entry == nullptr)
                    break;
                const std::string name = entry->d_name;
                Stat record{};
                if (name != reservation && name.size() > kInfoSuffixSize
                    && name.compare(name.size() - kInfoSuffixSize, kInfoSuffixSize, kInfoSuffix) == 0
                    && ::fstatat(infoFd, name.c_str(), &record, AT_SYMLINK_NOFOLLOW) == 0 && record.st_ino == st.st_ino
                    && record.st_dev == st.st_dev)
                    records.push_back(name);
            }
            if (folder != nullptr)
                ::closedir(folder);
            else if (listFd >= 0)
                ::close(listFd);
            for (const std::string& record : records) {
                Stat file{};
                const std::string trashed = record.substr(0, record.size() - kInfoSuffixSize);
                if (::fstatat(filesFd, trashed.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                    ::unlinkat(infoFd, record.c_str(), 0);
            }
        }
        ::unlinkat(infoFd, reservation.c_str(), 0);
    });
}

// Moves the file into the trash folder root. The record is first written under a hidden reservation name,
// then linked to its listed name, then the file is moved, then the reservation goes: a move killed half-way
// leaves a reservation by which the next move into this trash finds and removes the orphan record.
FileResult moveIntoTrash(const std::string& path, int folderFd, const std::string& fromName, const std::string& leaf,
    const std::string& root, const std::string& original)
{
    UniqueFd filesFd(::open((root + "/files").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    UniqueFd infoFd(::open((root + "/info").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!filesFd.valid() || !infoFd.valid())
        return trashFailure(path, errno);
    removeStaleReservations(infoFd.get(), filesFd.get(), root + "/info");

    const std::string info
        = "[Trash Info]\nPath=" + encodeTrashPath(original) + "\nDeletionDate=" + deletionDate() + "\n";
    const std::string reservation = temporaryName(kCopySuffix);
    if (const int error = writeRecord(infoFd.get(), reservation, info); error != 0)
        return trashFailure(path, error);
    bool linked = true; // false on file systems without hard links: records are written directly there
    const auto finish = [&](const FileResult& result) {
        ::unlinkat(infoFd.get(), reservation.c_str(), 0);
        return result;
    };
    for (int n = 1; n < 10000; ++n) {
        const std::string name = trashedName(leaf, n);
        const std::string infoName = name + kInfoSuffix;
        int error
            = linked && ::linkat(infoFd.get(), reservation.c_str(), infoFd.get(), infoName.c_str(), 0) != 0 ? errno : 0;
        if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS) {
            linked = false;
            ::unlinkat(infoFd.get(), reservation.c_str(), 0);
        }
        if (!linked)
            error = writeRecord(infoFd.get(), infoName, info);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return finish(trashFailure(path, error));
        error = renameNoReplace(folderFd, fromName.c_str(), filesFd.get(), name.c_str());
        if (error == 0)
            return finish({true, {}});
        ::unlinkat(infoFd.get(), infoName.c_str(), 0);
        if (error != EEXIST)
            return finish(trashFailure(path, error));
    }
    return finish(trashFailure(path, "no free name in the trash"));
}

} // namespace

std::string encodeTrashPath(const std::string& path)
{
    return percentEncode(path, "/-_.~");
}

// The trash move itself. Qt's QFile::moveToTrash (6.4) is not used: it retries new record names for ever
// when the trash's info/ folder cannot be written, puts the file under the working folder when the data
// folder is missing, and cannot carry names that are not valid UTF-8.
FileResult moveToTrash(const std::string& from, const std::string& path)
{
    Stat st{};
    if (!statPath(from, st, false))
        return trashFailure(path, errno);
    const std::string leaf = lastComponent(path);
    if (leaf == "." || leaf == ".." || leaf == "/")
        return trashFailure(path, "not a file name");
    std::string why;
    const std::string data = readyDataHome(why);
    if (data.empty())
        return trashFailure(path, why, FailureCause::Missing);

    const std::string folder = parentOf(path);
    const std::string fromName = lastComponent(from);
    UniqueFd folderFd = openFolder(folder);
    if (!folderFd.valid())
        return trashFailure(path, errno);
    if (::fstatat(folderFd.get(), fromName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return trashFailure(path, errno);
    std::string folderReal = realPath(folder);
    // realpath cannot resolve a folder past PATH_MAX; its absolute spelling still says where the file was.
    if (folderReal.empty() && errno == ENAMETOOLONG && !folder.empty() && folder[0] == '/')
        folderReal = folder;
    if (folderReal.empty())
        return trashFailure(path, errno);
    // Which trash folder could not be made, and why (a read-only or full file system, most often).
    std::string tried;
    const std::string root = trashFor(folderReal, st.st_dev, data + "/Trash", &tried);
    bool usable = !root.empty();
    for (const char* part : {"/files", "/info"}) {
        if (usable && !ensureFolder(root + part)) {
            tried = root + part;
            usable = false;
        }
    }
    if (!usable) {
        const int error = errno;
        return trashFailure(path,
            "no usable trash folder: \"" + display(tried) + "\" cannot be made: " + errorText(error),
            causeOfErrno(error));
    }
    const std::string original = folderReal == "/" ? "/" + leaf : folderReal + "/" + leaf;
    return moveIntoTrash(path, folderFd.get(), fromName, leaf, root, original);
}

FileResult moveToTrash(const std::string& path)
{
    return moveToTrash(path, path);
}

} // namespace modFiles::detail
