#pragma once

#include "files/FileIdentity.h"
#include "files/PathSeparators.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

// Small wrappers over the POSIX calls the file services use. Paths longer than PATH_MAX are reached by opening
// their folders one component at a time, so every name the file system holds stays reachable.
namespace modFiles::detail {

// stat's result record, named so that "Stat st{};" reads as a declaration.
using Stat = struct ::stat;

// Owns one file descriptor.
class UniqueFd final
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd)
        : m_fd(fd)
    { }
    UniqueFd(UniqueFd&& other) noexcept
        : m_fd(other.release())
    { }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    int release();
    // Closes now and reports whether the close succeeded (a deferred write error shows up here).
    bool close();

private:
    int m_fd = -1;
};

// A path split into a folder descriptor and a name relative to it, ready for the *at calls. Short paths keep
// AT_FDCWD and the whole path; long ones hold their opened parent folder.
struct AtPath
{
    UniqueFd holder;
    int dirFd = -1;
    std::string name;
};

// Resolves path for the *at calls; nothing (errno set) when a folder on the way cannot be opened.
std::optional<AtPath> atPath(const std::string& path);

// stat / lstat that also reach paths longer than PATH_MAX; false with errno set on failure.
bool statPath(const std::string& path, struct stat& st, bool followLinks);

// Opens path as a folder (links followed); invalid with errno set on failure.
UniqueFd openFolder(const std::string& path);

// Opens what at names for reading when it is a regular file (links followed). Non-blocking, so that a FIFO
// put in the file's place cannot hold the caller up; what was opened is then checked (st receives its stat).
// Invalid when it cannot be opened (errno set) or is no regular file (st tells).
UniqueFd openRegularFile(const AtPath& at, Stat& st);
// Takes the non-blocking mode of openRegularFile away again, for callers that read more than a glance.
void makeBlocking(int fd);

// Reads up to n bytes from fd's position into out, less only at the end of the file; false on a read error.
bool readUpTo(int fd, std::uint8_t* out, std::size_t n, std::size_t& got);

// The identity of what st describes.
inline FileIdentity identityOf(const Stat& st)
{
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Renames without ever replacing an existing entry: renameat2 with RENAME_NOREPLACE, or link and unlink where
// the file system refuses the flag. Returns 0 or an errno value.
int renameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName);

// The attribute bits of what st describes; name is the entry's own name (for the hidden bit).
std::uint32_t attributesOf(const struct stat& st, const std::string& name);

// The system's text for an errno value.
std::string errorText(int error);

} // namespace modFiles::detail
