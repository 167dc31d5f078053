#include "platform/AllocatorArenas.h"
#include "tools/quillon-match/CliRunHost.h"
#include "tools/quillon-match/FdOutputBuffer.h"
#include "tools/quillon-match/QuillonMatch.h"
#include "tools/quillon-match/StopSignals.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace {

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
#ifdef _WIN32
    (void)fd;
    return true;
#else
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return true;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    return false;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    limitAllocatorArenas();
    (void)holdStandardDescriptor(STDIN_FILENO);
    const bool outputOpen = holdStandardDescriptor(STDOUT_FILENO);
    (void)holdStandardDescriptor(STDERR_FILENO);
    installStopSignals();
    std::ios::sync_with_stdio(false);
    // A write that fails stops the run as a stop signal does; the failure is then reported with the status.
    FdOutputBuffer outputBuffer(STDOUT_FILENO, [] { CliRunHost::interruptRequested().store(true); });
    if (!outputOpen)
        outputBuffer.failWith(EBADF);
    std::ostream out(&outputBuffer);
    if (!outputOpen)
        out.setstate(std::ios::badbit);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Once everything is written the program ends where it stands: the system takes the memory back faster
    // than a walk over every table and list of the run.
    const auto endProgram = [&out](int status) {
        out.flush();
        std::cerr.flush();
        std::_Exit(status);
    };
    endProgram(quillonMatchMain(args, workingFolder(), out, std::cerr, isatty(STDERR_FILENO) != 0, endProgram));
}
