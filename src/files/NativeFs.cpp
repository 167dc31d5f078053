#include "files/NativeFs.h"

#include "files/FileContents.h"
#include "files/modFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace modFiles::detail {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    close();
}

int UniqueFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool UniqueFd::close()
{
    if (m_fd < 0)
        return true;
    const int fd = release();
    // Linux frees the descriptor even when close reports EINTR; never retry.
    return ::close(fd) == 0 || errno == EINTR;
}

namespace {

// Opens the folder named by path, one component at a time so that no single call sees more than one name.
UniqueFd walkToFolder(const std::string& path)
{
    std::size_t pos = 0;
    UniqueFd current;
    int base = AT_FDCWD;
    if (!path.empty() && path[0] == '/') {
        current = UniqueFd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!current.valid())
            return {};
        base = current.get();
        pos = 1;
    }
    bool openedAny = current.valid();
    while (pos < path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        if (end > pos) {
            const std::string component = path.substr(pos, end - pos);
            UniqueFd next(::openat(base, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!next.valid())
                return {};
            current = std::move(next);
            base = current.get();
            openedAny = true;
        }
        pos = end + 1;
    }
    if (!openedAny)
        return UniqueFd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return current;
}

} // namespace

std::optional<AtPath> atPath(const std::string& path)
{
    AtPath result;
    if (path.size() < PATH_MAX) {
        result.dirFd = AT_FDCWD;
        result.name = path;
        return result;
    }
    const std::string trimmed = withoutTrailingSeparator(path);
    const std::size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) {
        // One name longer than PATH_MAX cannot exist; let the call fail with the system's own error.
        result.dirFd = AT_FDCWD;
        result.name = path;
        return result;
    }
    result.holder = walkToFolder(slash == 0 ? std::string("/") : trimmed.substr(0, slash));
    if (!result.holder.valid())
        return std::nullopt;
    result.dirFd = result.holder.get();
    result.name = path.substr(slash + 1);
    if (result.name.empty())
        result.name.assign(1, '.');
    return result;
}

bool statPath(const std::string& path, struct stat& st, bool followLinks)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const auto at = atPath(path);
    if (!at)
        return false;
    return ::fstatat(at->dirFd, at->name.c_str(), &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

UniqueFd openFolder(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return {};
    }
    if (path.size() >= PATH_MAX)
        return walkToFolder(path);
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd openRegularFile(const AtPath& at, Stat& st)
{
    UniqueFd fd(::openat(at.dirFd, at.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return fd;
}

void makeBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

bool readUpTo(int fd, std::uint8_t* out, std::size_t n, std::size_t& got)
{
    got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

int renameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName)
{
    if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // The file system does not take the flag: a hard link cannot replace anything either.
    if (::linkat(fromDir, fromName, toDir, toName, 0) != 0)
        return errno;
    if (::unlinkat(fromDir, fromName, 0) != 0) {
        const int unlinkError = errno;
        ::unlinkat(toDir, toName, 0);
        return unlinkError;
    }
    return 0;
}

std::string errorText(int error)
{
    return std::strerror(error);
}

} // namespace modFiles::detail

namespace modFiles {

namespace {

// readUpTo on a file opened non-blocking: that mode changes nothing for a regular file, so the descriptor is
// left in it, unless a read says otherwise (then it is taken away and the read goes on).
bool readRegular(int fd, std::uint8_t* out, std::size_t n, std::size_t& got)
{
    if (detail::readUpTo(fd, out, n, got))
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    detail::makeBlocking(fd);
    std::size_t more = 0;
    const bool ok = detail::readUpTo(fd, out + got, n - got, more);
    got += more;
    return ok;
}

} // namespace

void ReadFileBytesInto(
    FileBytes& result, const std::string& path, std::uint64_t maxBytes, std::span<const std::uint8_t> head)
{
    using Status = FileBytes::Status;
    detail::startReading(result);
    // Looked at before anything is opened: a missing file is told apart, and no device is ever opened.
    const auto at = detail::atPath(path);
    detail::Stat st{};
    if (path.empty() || !at || ::fstatat(at->dirFd, at->name.c_str(), &st, 0) != 0)
        return;
    result.identity = detail::identityOf(st);
    result.status = Status::CannotOpen;
    if (!S_ISREG(st.st_mode))
        return;
    const detail::UniqueFd fd = detail::openRegularFile(*at, st);
    if (!fd.valid())
        return;
    result.stamp = stampOf(st);
    detail::readContents(result, static_cast<std::uint64_t>(st.st_size), maxBytes, head,
        [&fd](std::uint8_t* out, std::size_t n, std::size_t& got) { return readRegular(fd.get(), out, n, got); });
}

} // namespace modFiles
