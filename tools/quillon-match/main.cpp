#include "platform/AllocatorArenas.h"
#include "platform/ProgramArguments.h"
#include "tools/quillon-match/CliRunHost.h"
#include "tools/quillon-match/FdOutputBuffer.h"
#include "tools/quillon-match/QuillonMatch.h"
#include "tools/quillon-match/StopSignals.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <new>
#include <system_error>

#ifdef _WIN32
#include "platform/WidePath.h"

#include <windows.h>

#include <io.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int kOutput = 1;
constexpr int kError = 2;

std::string workingFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return "C:\\";
        if (length < buffer.size())
            return platform::narrow(std::wstring_view(buffer.data(), length));
        buffer.resize(length);
    }
}

// The run opens its files by handle, never as a descriptor: a closed standard descriptor is only reported.
bool holdStandardDescriptor(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && handle != nullptr;
}

bool isTerminal(int fd)
{
    DWORD mode = 0;
    return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &mode) != 0;
}

// A process has one console: two descriptors on a console show on the same one.
CliTerminal terminal()
{
    CliTerminal found;
    found.errIsTerminal = isTerminal(kError);
    found.outIsTheSameTerminal = found.errIsTerminal && isTerminal(kOutput);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(::_get_osfhandle(kError)), &info))
        found.columns = info.srWindow.Right - info.srWindow.Left + 1;
    return found;
}
#else
constexpr int kOutput = STDOUT_FILENO;
constexpr int kError = STDERR_FILENO;

std::string workingFolder()
{
    std::string buffer(4096, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.c_str();
}

// A standard descriptor that was closed is opened on the null device, so that no file the run opens takes
// its number (the report would be written into it). True when fd was open.
bool holdStandardDescriptor(int fd)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return true;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    return false;
}

bool isTerminal(int fd)
{
    return isatty(fd) != 0;
}

CliTerminal terminal()
{
    CliTerminal found;
    found.errIsTerminal = isTerminal(kError);
    struct stat out
    { };
    struct stat err
    { };
    found.outIsTheSameTerminal = found.errIsTerminal && isTerminal(kOutput) && ::fstat(kOutput, &out) == 0
        && ::fstat(kError, &err) == 0 && out.st_rdev == err.st_rdev;
    winsize size{};
    if (::ioctl(kError, TIOCGWINSZ, &size) == 0)
        found.columns = size.ws_col;
    return found;
}
#endif

// The program, with what the system could not give it (memory, a thread) said by name and ended with status
// 3, instead of the process aborting: where this happens nothing is half-done (every operation finished is
// reported, and the next has not begun).
int withShortagesSaid(const std::function<int()>& program, std::ostream& err)
{
    try {
        return program();
    } catch (const std::bad_alloc&) {
        err << "quillon-match: not enough memory to go on\n";
    } catch (const std::system_error& e) {
        err << "quillon-match: cannot start a thread: " << e.code().message() << '\n';
    }
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    limitAllocatorArenas();
    (void)holdStandardDescriptor(0);
    const bool outputOpen = holdStandardDescriptor(kOutput);
    (void)holdStandardDescriptor(kError);
    installStopSignals();
    std::ios::sync_with_stdio(false);
    // A write that fails stops the run as a stop signal does; the failure is then reported with the status.
    FdOutputBuffer outputBuffer(kOutput, [] { CliRunHost::interruptRequested().store(true); });
    if (!outputOpen)
        outputBuffer.failWith(EBADF);
    std::ostream out(&outputBuffer);
    if (!outputOpen)
        out.setstate(std::ios::badbit);
#ifdef _WIN32
    // The messages as on Linux: UTF-8 with "\n" (the C runtime's text mode would write the code page and
    // "\r\n"), and a console given UTF-16.
    FdOutputBuffer errorBuffer(kError, {});
    std::ostream err(&errorBuffer);
#else
    std::ostream& err = std::cerr;
#endif
    const std::vector<std::string> args = platform::programArguments(argc, argv);
#ifdef QUILLON_SANITIZED_BUILD
    // The run takes everything apart and the program returns, so that the leak check at exit sees what was lost.
    const int status
        = withShortagesSaid([&] { return quillonMatchMain(args, workingFolder(), out, err, terminal()); }, err);
    out.flush();
    err.flush();
    return status;
#else
    // Once everything is written the program ends where it stands: the system takes the memory back faster
    // than a walk over every table and list of the run.
    const auto endProgram = [&](int status) {
        out.flush();
        err.flush();
        std::_Exit(status);
    };
    endProgram(withShortagesSaid(
        [&] { return quillonMatchMain(args, workingFolder(), out, err, terminal(), endProgram); }, err));
#endif
}
