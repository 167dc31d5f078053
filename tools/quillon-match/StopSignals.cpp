#include "tools/quillon-match/StopSignals.h"

#include "tools/quillon-match/CliRunHost.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<int>& firstSignal()
{
    static std::atomic<int> signal{0};
    return signal;
}

void stopFor(int signal)
{
    int none = 0;
    (void)firstSignal().compare_exchange_strong(none, signal);
    CliRunHost::interruptRequested().store(true);
}

#ifdef _WIN32
// The POSIX signals whose exit statuses the console's events take: the console closing is a hang-up, the
// session ending a termination request.
constexpr int kHangUp = 1;
constexpr int kTerminate = 15;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        stopFor(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        stopFor(event == CTRL_CLOSE_EVENT ? kHangUp : kTerminate);
        // The system ends the process as soon as this returns: wait here while the run finishes its
        // operation and report, until the program ends or the system's grace time runs out.
        ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}
#else
extern "C" void onStopSignal(int signal)
{
    stopFor(signal);
}
#endif

} // namespace

void installStopSignals()
{
#ifdef _WIN32
    (void)::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    struct sigaction action
    { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the file operations under way go on undisturbed
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        (void)sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int stoppedStatus()
{
    const int signal = firstSignal().load();
    return 128 + (signal != 0 ? signal : SIGINT);
}

bool stopSignalReceived()
{
    return firstSignal().load() != 0;
}
