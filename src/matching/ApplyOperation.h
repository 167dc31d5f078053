#pragma once

#include "matching/RunOptions.h"

#include <cstdint>
#include <string>

class RunHost;
class TextureEntry;
struct RunState;

// The folders a run's operations use, as typed (no separator added), empty when not in force.
struct OperationFolders
{
    std::string mirrorFolder;
    std::string outputFolder;
};

// ApplyOperation: carries out operation on one matched pair and appends its report block (first line
// time-stamped, then one line per file operation, then a blank line). Acts on the Source file, or with a
// mirror folder on the file of the Source file's name directly in that folder. The replace question of a
// Copy goes to the host as a Yes/No box. Returns true when the operation succeeded (Report always does).
[[nodiscard]] bool ApplyOperation(RunHost& host, const std::string& sourcePath, const std::string& matchPath,
    OperationKind operation, const OperationFolders& folders);

// What an operation's outcome leaves on the run, for the Source entry of row i (which may be gone): a
// failure marks the entry, counts an error and, with Multiple Matches, counts the rest of the row as
// scanned; a success styles the entry for the operation. True when it failed, so the Source's turn ends.
[[nodiscard]] bool SettleOperationOutcome(TextureEntry* source, int32_t i, bool ok, RunState& state);
