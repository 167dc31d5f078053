#pragma once

#include "matching/OperationPlan.h"

class RunHost;
namespace runs {
class RunJournal;
}

// ApplyOperation: carries out a plan and appends its report block (first line time-stamped, then one line per
// step tried, then a blank line). Before the first step it runs the plan's checks and makes sure that a rename
// can succeed; when either fails, nothing is touched and the block says why in one line. The replace question
// of a Copy goes to the host (confirmReplace); a file the user keeps ends the operation as Kept, a skip with its
// own line. With a journal, each step is recorded in it before and after it is carried out.
[[nodiscard]] OperationOutcome ApplyOperation(
    RunHost& host, const OperationPlan& plan, runs::RunJournal* journal = nullptr);
