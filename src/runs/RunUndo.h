#pragma once

#include <string>
#include <utility>
#include <vector>

// Taking back what a run did, from its journal, last step first: a renamed file gets its old name back, a
// copy the run made goes to the trash, a file the run trashed or replaced comes back from the trash. Each
// step is looked at as the files stand now, so a step never done, or done and already taken back, is passed
// over, and a run killed half-way is undone as far as it went; a step whose file has changed since is left
// alone and said.
namespace runs {

struct UndoReport
{
    // One line per step taken back, left alone or failed (UTF-8, no line end).
    std::vector<std::string> lines;
    int undone = 0;
    int leftAlone = 0;
    int failed = 0;
    // Each file the undo moved, in the order moved, for a list that shows the file to follow: the path it stood
    // at and the path it has now, the first empty for a file back from the trash, the second for a copy sent
    // to it.
    std::vector<std::pair<std::string, std::string>> moves;
    // The journal could not be read: why (and nothing was touched).
    std::string problem;

    [[nodiscard]] bool complete() const { return problem.empty() && leftAlone == 0 && failed == 0; }
};

// Undoes the run of the journal at journalPath and records in it that it was undone. A run undone in whole
// already is left as it is; one undone in part is tried again.
[[nodiscard]] UndoReport undoRun(const std::string& journalPath);

} // namespace runs
