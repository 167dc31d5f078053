#pragma once

// SIGINT, SIGTERM and SIGHUP ask the run to stop as its Stop button does: the operation under way finishes,
// the report is completed and the program ends with 128 + the signal's number. SIGPIPE is ignored, so that a
// reader going away shows as a failed write instead of killing the program between two operations.
// On Windows the console's events do the same: Ctrl+C and Ctrl+Break end with 130 (as SIGINT), the console
// closing with 129 (as SIGHUP), logging off or shutting down with 143 (as SIGTERM); the system waits a few
// seconds at most after the last three.
void installStopSignals();

// The exit status of a run that was stopped: 128 + the first stop signal received, 130 (as for Ctrl+C) when
// the stop had another cause.
[[nodiscard]] int stoppedStatus();

// True once a stop signal has arrived.
[[nodiscard]] bool stopSignalReceived();
