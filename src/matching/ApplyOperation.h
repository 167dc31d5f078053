#pragma once

#include "matching/OperationPlan.h"

#include <cstdint>
#include <string>

class RunHost;
class TextureEntry;
struct RunState;

// ApplyOperation: carries out a plan and appends its report block (first line time-stamped, then one line per
// step tried, then a blank line). The replace question of a Copy goes to the host as a Yes/No box. Returns
// true when every step succeeded (a plan without steps, Report's, always does).
[[nodiscard]] bool ApplyOperation(RunHost& host, const OperationPlan& plan);

// What an operation's outcome leaves on the run, for the Source entry of row i (which may be gone): a
// failure marks the entry, counts an error and, with Multiple Matches, counts the rest of the row as
// scanned; a success styles the entry for the operation. True when it failed, so the Source's turn ends.
[[nodiscard]] bool SettleOperationOutcome(TextureEntry* source, int32_t i, bool ok, RunState& state);
