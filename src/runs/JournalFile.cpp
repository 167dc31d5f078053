#include "runs/JournalFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runs {

namespace {

std::string errorText(int error)
{
    return std::strerror(error);
}

// The folder's own entry of the new file on the disk too.
void syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void JournalFile::close()
{
    if (m_handle != kNone)
        ::close(static_cast<int>(m_handle));
    m_handle = kNone;
}

JournalFile JournalFile::create(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = errorText(errno);
        return {};
    }
    syncFolderOf(path);
    return JournalFile(fd);
}

JournalFile JournalFile::openExisting(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        why = errorText(errno);
        return {};
    }
    return JournalFile(fd);
}

bool JournalFile::append(const std::string& record, std::string& why)
{
    if (!valid()) {
        why = "the journal is not open";
        return false;
    }
    const int fd = static_cast<int>(m_handle);
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t n = ::write(fd, record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = errorText(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd) != 0) {
        why = errorText(errno);
        return false;
    }
    return true;
}

std::string absolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return path;
        buffer.resize(buffer.size() * 2);
    }
    const std::string folder = buffer.c_str();
    return folder == "/" ? "/" + path : folder + "/" + path;
}

bool makeFolders(const std::string& folder, std::string& why)
{
    for (std::size_t pos = folder.find('/', 1);; pos = folder.find('/', pos + 1)) {
        const std::string prefix = pos == std::string::npos ? folder : folder.substr(0, pos);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot create \"" + prefix + "\": " + errorText(errno);
            return false;
        }
        if (pos == std::string::npos)
            break;
    }
    struct stat st
    { };
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "\"" + folder + "\" is not a folder";
        return false;
    }
    return true;
}

bool removeJournalFile(const std::string& path, std::string& why)
{
    if (::unlink(path.c_str()) == 0)
        return true;
    why = errorText(errno);
    return false;
}

} // namespace runs
