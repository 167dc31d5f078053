#pragma once

#include "runs/JournalFile.h"
#include "runs/JournalRecord.h"

#include <string>

// The journal a run writes as it changes files: before each step what it will do, after it whether it was
// done. The file is made at the first step, so a run that changes nothing leaves none.
namespace runs {

class RunJournal final
{
public:
    // folder: where the journal goes (empty: the runs folder); operation: as the journal names it.
    RunJournal(std::string folder, std::string operation);

    // Before a step on path (target: the copy's or the new path, empty for Trash): its record, with the files
    // as they stand now. Returns the step's number.
    int begin(StepKind kind, const std::string& path, const std::string& target);
    // After the step numbered number.
    void end(int number, bool done);

    // The run has ended: the file is closed (its path stays known).
    void close() { m_file = JournalFile(); }

    // The journal's path, empty until the first step.
    [[nodiscard]] const std::string& path() const { return m_path; }
    // Why the journal could not be written, once: empty when it could, or when it was said already.
    [[nodiscard]] std::string takeProblem();

private:
    void write(const std::string& record);
    [[nodiscard]] bool open();

    std::string m_folder;
    std::string m_operation;
    std::string m_path;
    JournalFile m_file;
    bool m_failed = false;
    std::string m_problem;
    int m_steps = 0;
    // The step under way: its kind and target, for the record after it.
    StepKind m_kind = StepKind::Copy;
    std::string m_target;
};

} // namespace runs
