#include "tools/quillon-match/CliRunHost.h"
#include "tools/quillon-match/QuillonMatch.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

void onInterrupt(int)
{
    CliRunHost::interruptRequested().store(true);
}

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

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGINT, onInterrupt);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Once everything is written the program ends where it stands: the system takes the memory back faster
    // than a walk over every table and list of the run.
    const auto endProgram = [](int status) {
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(status);
    };
    endProgram(quillonMatchMain(args, workingFolder(), std::cout, std::cerr, isatty(STDERR_FILENO) != 0, endProgram));
}
