#pragma once

#include <cstdint>

class RunHost;
struct RunState;

// Returns once more than milliseconds have passed on the host's monotonic clock, sleeping 1 ms and
// running the pending events on every pass.
void WaitMilliseconds(RunHost& host, int32_t milliseconds);

// The pause wait: while the run is paused (RunActive clear), sleeps 10 ms and runs the pending events.
// Also ends when an abort has been confirmed, since an aborted run is never resumed. state is re-read after
// every pass.
void PauseWait(RunHost& host, const RunState& state);
