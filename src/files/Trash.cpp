#include "files/Trash.h"

#include "files/NativeFs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modFiles::detail {

namespace {

FileResult trashFailure(const std::string& path, const QString& why, FailureCause cause = FailureCause::Other)
{
    return {false, QStringLiteral("Cannot move \"%1\" to the trash: %2").arg(display(path), why), cause};
}

FileResult trashFailure(const std::string& path, int error)
{
    return trashFailure(path, errorText(error), causeOfErrno(error));
}

// The user's data folder as the trash location rules define it; empty when it cannot be told.
std::string dataHome()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] != '\0')
        return xdg[0] == '/' ? std::string(xdg) : std::string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return {};
    return std::string(home) + "/.local/share";
}

// Creates path and its missing parents with mode 0700; true when it is a folder afterwards.
bool ensureFolder(const std::string& path)
{
    Stat st{};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (std::size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        const std::string prefix = pos == std::string::npos ? path : path.substr(0, pos);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            break;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string uidText()
{
    return std::to_string(static_cast<unsigned long>(::getuid()));
}

// The top folder of the mounted file system that holds folder (an absolute, resolved path).
std::string mountTop(const std::string& folder, dev_t device)
{
    std::string current = folder;
    while (current != "/") {
        const std::string up = parentOf(current);
        Stat st{};
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        current = up;
    }
    return current;
}

// The trash that takes files of device: the home trash when it lies on the same file system, else the
// trash at the top of the file's own file system. Empty when none can be used; a file that belongs in the
// home trash never goes anywhere else.
std::string trashFor(const std::string& folderReal, dev_t device, const std::string& homeTrash)
{
    Stat st{};
    if (::stat(homeTrash.c_str(), &st) != 0 && ::stat(parentOf(homeTrash).c_str(), &st) != 0)
        return {};
    if (st.st_dev == device)
        return ensureFolder(homeTrash) ? homeTrash : std::string();
    const std::string top = mountTop(folderReal, device);
    const std::string base = top == "/" ? std::string() : top;
    const std::string shared = base + "/.Trash";
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
        const std::string own = shared + "/" + uidText();
        if ((::mkdir(own.c_str(), 0700) == 0 || errno == EEXIST) && ::lstat(own.c_str(), &st) == 0
            && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            return own;
    }
    const std::string own = base + "/.Trash-" + uidText();
    if ((::mkdir(own.c_str(), 0700) == 0 || errno == EEXIST) && ::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid())
        return own;
    return {};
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

// The trash move itself. Qt's QFile::moveToTrash (6.4) is not used: it retries new record names for ever
// when the trash's info/ folder cannot be written, puts the file under the working folder when the data
// folder is missing, and cannot carry names that are not valid UTF-8.
FileResult trashByHand(const std::string& path, const std::string& homeTrash)
{
    const std::string folder = parentOf(path);
    const std::string leaf = lastComponent(path);
    UniqueFd folderFd = openFolder(folder);
    if (!folderFd.valid())
        return trashFailure(path, errno);
    Stat st{};
    if (::fstatat(folderFd.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return trashFailure(path, errno);
    std::string folderReal = realPath(folder);
    // realpath cannot resolve a folder past PATH_MAX; its absolute spelling still says where the file was.
    if (folderReal.empty() && errno == ENAMETOOLONG && !folder.empty() && folder[0] == '/')
        folderReal = folder;
    if (folderReal.empty())
        return trashFailure(path, errno);
    const std::string root = trashFor(folderReal, st.st_dev, homeTrash);
    if (root.empty() || !ensureFolder(root + "/files") || !ensureFolder(root + "/info"))
        return trashFailure(path, QStringLiteral("no usable trash folder"));
    UniqueFd filesFd(::open((root + "/files").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    UniqueFd infoFd(::open((root + "/info").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!filesFd.valid() || !infoFd.valid())
        return trashFailure(path, errno);

    const std::string original = folderReal == "/" ? "/" + leaf : folderReal + "/" + leaf;
    const std::string info
        = "[Trash Info]\nPath=" + encodeTrashPath(original) + "\nDeletionDate=" + deletionDate() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const std::string name = n == 1 ? leaf : leaf + "." + std::to_string(n);
        const std::string infoName = name + ".trashinfo";
        if (infoName.size() > NAME_MAX)
            return trashFailure(path, QStringLiteral("the name is too long for the trash"), FailureCause::NameTooLong);
        UniqueFd infoFile(::openat(infoFd.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!infoFile.valid()) {
            if (errno == EEXIST)
                continue;
            return trashFailure(path, errno);
        }
        const bool written = writeAll(infoFile.get(), info) && ::fsync(infoFile.get()) == 0 && infoFile.close();
        if (!written) {
            const int error = errno;
            ::unlinkat(infoFd.get(), infoName.c_str(), 0);
            return trashFailure(path, error);
        }
        const int error = renameNoReplace(folderFd.get(), leaf.c_str(), filesFd.get(), name.c_str());
        if (error == 0)
            return {true, {}};
        ::unlinkat(infoFd.get(), infoName.c_str(), 0);
        if (error != EEXIST)
            return trashFailure(path, error);
    }
    return trashFailure(path, QStringLiteral("no free name in the trash"));
}

} // namespace

std::string encodeTrashPath(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'
            || c == '-' || c == '_' || c == '.' || c == '~';
        if (keep) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

FileResult moveToTrash(const std::string& path)
{
    Stat st{};
    if (!statPath(path, st, false))
        return trashFailure(path, errno);
    if (const std::string leaf = lastComponent(path); leaf == "." || leaf == ".." || leaf == "/")
        return trashFailure(path, QStringLiteral("not a file name"));
    const std::string data = dataHome();
    if (data.empty())
        return trashFailure(path, QStringLiteral("the user's data folder is not known"));
    if (!ensureFolder(data))
        return trashFailure(path, QStringLiteral("cannot create the data folder \"%1\"").arg(display(data)));
    const std::string homeTrash = data + "/Trash";

    return trashByHand(path, homeTrash);
}

} // namespace modFiles::detail
