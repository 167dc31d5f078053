#include "tools/quillon-match/CliListFile.h"

#include "tools/quillon-match/CliPathArguments.h"
#include "tools/quillon-match/StopSignals.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include "platform/WidePath.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <io.h>
#include <sstream>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string tooLarge()
{
    return "larger than " + std::to_string(kListFileLimit >> 20) + " MiB";
}

#ifdef _WIN32
long long readSome(int fd, char* buffer, unsigned size)
{
    return ::_read(fd, buffer, size);
}

// Whether a pipe has something to read, looked at every 100 ms; a file, a console or a pipe that cannot be
// looked at goes to the read at once (which then waits, for a console).
bool readable(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (::GetFileType(handle) != FILE_TYPE_PIPE)
        return true;
    DWORD waiting = 0;
    if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0)
        return true; // a broken pipe: the read tells its end
    ::Sleep(100);
    return false;
}
#else
long long readSome(int fd, char* buffer, unsigned size)
{
    return ::read(fd, buffer, size);
}

// Whether fd has something to read within a short time (or has failed, which the read then tells).
bool readable(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 100) > 0;
}
#endif

// Reads fd to its end or to one byte past the limit. A descriptor that may wait (pipe, terminal) is waited
// on in short steps, so that a stop signal is heard even while nothing comes.
std::string readAll(int fd, bool mayWait, std::string& text)
{
    char buffer[65536];
    for (;;) {
        if (mayWait) {
            if (stopSignalReceived())
                return "stopped while waiting for it";
            if (!readable(fd))
                continue;
        }
        const long long got = readSome(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return std::strerror(errno);
        if (got == 0)
            return {};
        if (text.size() + static_cast<std::size_t>(got) > kListFileLimit)
            return tooLarge();
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

#ifdef _WIN32
std::string readListFile(const std::string& path, std::string& text)
{
    text.clear();
    if (path.empty()) {
        // Standard input in binary mode: the list's bytes as they come.
        (void)::_setmode(0, 0x8000 /* _O_BINARY */);
        return readAll(0, true, text);
    }
    const std::filesystem::path native = platform::longPath(path);
    if (std::string missing = missingPathProblem(path); !missing.empty())
        return missing;
    std::error_code error;
    const auto status = std::filesystem::status(native, error);
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory).message();
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    const auto size = std::filesystem::file_size(native, error);
    if (!error && size > kListFileLimit)
        return tooLarge();
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return std::make_error_code(std::errc::permission_denied).message();
    std::ostringstream whole;
    whole << in.rdbuf();
    if (in.bad())
        return std::make_error_code(std::errc::io_error).message();
    text = whole.str();
    return text.size() > kListFileLimit ? tooLarge() : std::string();
}
#else
std::string readListFile(const std::string& path, std::string& text)
{
    text.clear();
    if (path.empty()) {
        struct stat st
        { };
        if (::fstat(STDIN_FILENO, &st) != 0)
            return std::strerror(errno);
        if (S_ISDIR(st.st_mode))
            return std::strerror(EISDIR);
        return readAll(STDIN_FILENO, !S_ISREG(st.st_mode), text);
    }
    // Opened without waiting: a FIFO's open would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st
    { };
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        problem = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        problem = "not a regular file";
    else if (static_cast<unsigned long long>(st.st_size) > kListFileLimit)
        problem = tooLarge();
    else
        problem = readAll(fd, false, text);
    ::close(fd);
    return problem;
}
#endif
