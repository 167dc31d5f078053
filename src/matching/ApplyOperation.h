#pragma once

#include "matching/RunOptions.h"

#include <string>

class RunHost;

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
