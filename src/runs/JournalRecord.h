#pragma once

#include "files/FileStamp.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The journal of a run that changes files, as text: one record a line, written before each step (what it
// will do, with the files as they stand) and after it (whether it was done). Paths are percent-encoded
// bytes, so any name survives; a line cut short by a kill is not read.
namespace runs {

enum class StepKind
{
    Copy,
    Rename,
    Trash,
};

struct JournalStep
{
    int number = 0;
    StepKind kind = StepKind::Copy;
    // Copy: the file copied; Rename: the file before the rename; Trash: the file trashed.
    std::string path;
    // Copy: the path of the copy; Rename: the new path; Trash: empty.
    std::string target;
    // The file at path just before the step.
    std::optional<modFiles::FileStamp> before;
    // Copy: the file that stood at target just before the step, which the copy replaces.
    std::optional<modFiles::FileStamp> replaced;

    enum class Outcome
    {
        Unknown, // no record after the step: the run was killed during it
        Done,
        Failed,
    };
    Outcome outcome = Outcome::Unknown;
    // Copy: the copy as it stood after the step.
    std::optional<modFiles::FileStamp> result;
};

// A whole journal as read.
struct RunRecord
{
    std::string started; // UTC, "2027-01-04T20:14:14Z"
    std::string operation; // "convert", "copy", "delete"
    std::vector<JournalStep> steps;
    // The last undo's time and whether it took every step back; empty when never undone.
    std::string undoneAt;
    bool undoComplete = false;

    [[nodiscard]] int doneSteps() const;
};

// The first records of a journal.
[[nodiscard]] std::string headerRecords(const std::string& started, const std::string& operation);
// The record before a step.
[[nodiscard]] std::string stepRecord(const JournalStep& step);
// The record after it; result is the copy made, for a Copy that was done.
[[nodiscard]] std::string outcomeRecord(
    int number, bool done, const std::optional<modFiles::FileStamp>& result = std::nullopt);
// The record an undo appends.
[[nodiscard]] std::string undoneRecord(const std::string& when, bool complete);

// Reads a journal; nothing, with why, when it is not one.
[[nodiscard]] std::optional<RunRecord> parseJournal(std::string_view text, std::string& why);

// The current time as the journals write it (UTC).
[[nodiscard]] std::string utcNow();

} // namespace runs
