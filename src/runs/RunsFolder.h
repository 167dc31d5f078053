#pragma once

#include "runs/JournalRecord.h"

#include <optional>
#include <string>
#include <vector>

// Where the journals of runs lie, and what is there: the user's data folder's quillon/runs (on Windows
// %LOCALAPPDATA%\quillon\runs). A journal is a record of what a run did, not a setting.
namespace runs {

// The folder, created when missing; empty with why set when there is none.
[[nodiscard]] std::string runsFolder(std::string& why);

// One journal found in the folder.
struct KeptRun
{
    std::string name; // its file name, which says when the run started
    std::string path;
    std::optional<RunRecord> record; // nothing when it cannot be read
    std::string problem; // why not
};

// The journals of the folder, oldest first.
[[nodiscard]] std::vector<KeptRun> keptRuns(const std::string& folder);

// The journal given on a command line: a path, or a name in the folder. Empty with why set when there is none.
[[nodiscard]] std::string journalNamed(const std::string& folder, const std::string& given, std::string& why);
// The newest journal not undone yet; empty with why set when there is none.
[[nodiscard]] std::string lastRunToUndo(const std::string& folder, std::string& why);

// Reads the journal at path.
[[nodiscard]] std::optional<RunRecord> readJournal(const std::string& path, std::string& why);

} // namespace runs
