#pragma once

#include "matching/RunOptions.h"

#include <cstdint>
#include <string>

// The run's fields under their design names. The run owns them; handlers that fire while the run lets
// events through (Pause, Stop, Turbo Mode, the timers, close) only read them or go through MatchRun.
struct RunState
{
    // A run is going and is not paused. Pause clears it, Resume sets it again.
    bool RunActive = false;
    // A run's Start handler is on the stack, paused or not, until it has unwound. Stop is dispatched on this,
    // so that a Stop while paused aborts instead of starting a second run inside the first.
    bool RunInProgress = false;
    // The user confirmed Stop; the loop clears it when it leaves.
    bool AbortRequested = false;
    bool MultipleMatchesOn = false;
    // A run has been started since the window opened; every later run resets the entry states first.
    bool StatesDirty = false;

    // 64-bit: a Match texture that cannot be opened counts once per Source texture, so errors can reach N x M.
    int64_t ErrorCount = 0;
    // Copies that kept the file already in the output folder, as the user chose (not errors).
    int64_t KeptCount = 0;
    int32_t MatchCount = 0;
    // (Source entry, Match entry) pairs accounted for; TotalPairs is its 100 %.
    int64_t ScannedCount = 0;
    // Pairs compared one by one: a match that ends a row counts the rest of it as scanned, not as compared.
    int64_t ComparedCount = 0;

    // 1-based position in the Source list of the entry whose turn it is, from the moment it loaded; 0 for none.
    int32_t CurrentSourceEntry = 0;

    // Run folders as typed (no separator added), empty when not in force.
    std::string MirrorFolder;
    std::string OutputFolder;
    // The same as the operations act in them (see OperationFolders).
    std::string MirrorPath;
    std::string OutputPath;
    OperationKind Operation = OperationKind::Report;

    // Fixed for one run.
    int32_t N = 0; // Source entries, folders included
    int32_t M = 0; // Match entries, folders included
    int64_t TotalPairs = 0; // N x M
    uint8_t Tolerance = 8;
    bool IgnoreStretch = true;
};
