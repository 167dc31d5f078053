#include "matching/Pacing.h"

#include "matching/RunHost.h"
#include "matching/RunState.h"

#include <chrono>

void WaitMilliseconds(RunHost& host, int32_t milliseconds)
{
    const auto start = host.steadyNow();
    const auto end = start + std::chrono::milliseconds(milliseconds);
    auto now = host.steadyNow();
    while (now <= end) {
        host.sleepMilliseconds(1);
        host.processEvents();
        now = host.steadyNow();
    }
}

void PauseWait(RunHost& host, const RunState& state)
{
    while (!state.RunActive && !state.AbortRequested) {
        host.sleepMilliseconds(10);
        host.processEvents();
    }
}
