#pragma once

// SIGINT, SIGTERM and SIGHUP ask the run to stop as its Stop button does: the operation under way finishes,
// the report is completed and the program ends with 128 + the signal's number. SIGPIPE is ignored, so that a
// reader going away shows as a failed write instead of killing the program between two operations.
void installStopSignals();

// The exit status of a run that was stopped: 128 + the first stop signal received, 130 (as for Ctrl+C) when
// the stop had another cause.
[[nodiscard]] int stoppedStatus();

// True once a stop signal has arrived.
[[nodiscard]] bool stopSignalReceived();
