#include "tools/quillon-match/StopSignals.h"

#include "tools/quillon-match/CliRunHost.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int>& firstSignal()
{
    static std::atomic<int> signal{0};
    return signal;
}

extern "C" void onStopSignal(int signal)
{
    int none = 0;
    (void)firstSignal().compare_exchange_strong(none, signal);
    CliRunHost::interruptRequested().store(true);
}

} // namespace

void installStopSignals()
{
#ifdef _WIN32
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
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
