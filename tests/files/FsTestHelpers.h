#pragma once

#include "files/TemporaryNames.h"
#include "support/TempDir.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Byte-exact file helpers for the file-service tests: names here need not be valid UTF-8.
namespace fstest {

// stat's result record, named so that "Stat st{};" reads as a declaration.
using Stat = struct ::stat;

inline std::string root(const TempDir& dir)
{
    return dir.path().toStdString();
}

inline bool writeFile(const std::string& path, const std::string& content, mode_t mode = 0644)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    return ::close(fd) == 0 && ok;
}

inline std::optional<std::string> readFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return content;
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline bool exists(const std::string& path)
{
    Stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

inline bool isRoot()
{
    return ::geteuid() == 0;
}

// The id of a process that has ended (a child that exited and was reaped).
inline pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// Sets the modification time of path to seconds ago.
inline bool age(const std::string& path, int seconds)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The name of a temporary as the file services make them, for the process pid.
inline std::string temporaryOf(pid_t pid, const char* suffix, std::uint32_t random = 0x01234567)
{
    return modFiles::detail::temporaryNameFor(static_cast<std::uint64_t>(pid), random, suffix);
}

// Runs body in a child process with a mount namespace of its own, so that the mounts it makes (tmpfs, bind,
// read-only) vanish with it. Returns what body returns (empty when all is well), or a text beginning with
// "skip:" when no namespace can be made (it takes root, or a user namespace where the system allows one).
inline std::string inMountNamespace(const std::function<std::string()>& body)
{
    int result[2];
    if (::pipe(result) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(result[0]);
        std::string said;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            said = "skip: no mount namespace (the mount cases run as root)";
        else
            said = body();
        (void)!::write(result[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(result[1]);
    std::string said;
    char buffer[1024];
    ssize_t got = 0;
    while ((got = ::read(result[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(result[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process ended abnormally";
    return said;
}

// Mounts a small tmpfs at folder (inside inMountNamespace); empty text on success.
inline std::string mountTmpfs(const std::string& folder, const char* size, unsigned long flags = 0)
{
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) != 0)
        return "cannot mount a tmpfs at " + folder;
    return {};
}

// Removes everything below the open folder fd (descriptor-relative, so depth does not matter).
inline void removeContents(int fd)
{
    const int listFd = ::dup(fd);
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        if (::unlinkat(fd, name.c_str(), 0) == 0)
            continue;
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            removeContents(child);
            ::close(child);
        }
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
}

// Empties a test's folder itself: Qt's own removal cannot reach names that are not valid UTF-8.
inline void clearFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        removeContents(fd);
        ::close(fd);
    }
}

// A chain of folders below base whose path is at least minLength bytes long (past PATH_MAX if asked), built
// and removed through descriptors. path() is empty when it could not be built.
class DeepFolder final
{
public:
    DeepFolder(const std::string& base, std::size_t minLength)
        : m_base(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        const std::string component(200, 'd');
        int fd = ::dup(m_base);
        std::string path = base;
        while (path.size() < minLength) {
            if (::mkdirat(fd, component.c_str(), 0755) != 0) {
                ::close(fd);
                return;
            }
            const int next = ::openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            if (next < 0)
                return;
            fd = next;
            path += "/" + component;
        }
        m_leaf = fd;
        m_path = path;
    }
    ~DeepFolder()
    {
        if (m_leaf >= 0)
            ::close(m_leaf);
        const int top = ::openat(m_base, std::string(200, 'd').c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (top >= 0) {
            removeContents(top);
            ::close(top);
            ::unlinkat(m_base, std::string(200, 'd').c_str(), AT_REMOVEDIR);
        }
        ::close(m_base);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] int fd() const { return m_leaf; }
    bool write(const std::string& name, const std::string& content) const
    {
        const int file = ::openat(m_leaf, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0)
            return false;
        const bool ok = ::write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        return ::close(file) == 0 && ok;
    }
    std::optional<std::string> read(const std::string& name) const
    {
        const int file = ::openat(m_leaf, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return std::nullopt;
        std::string content;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(file, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<std::size_t>(n));
        ::close(file);
        return content;
    }

private:
    int m_base;
    int m_leaf = -1;
    std::string m_path;
};

} // namespace fstest
