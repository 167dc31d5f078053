#include "matching/ApplyOperation.h"

#include "files/FileStamp.h"
#include "files/modFiles.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"
#include "runs/RunJournal.h"

#include <optional>
#include <utility>

namespace {

// The file layer's message (UTF-8, paths as their bytes) for the report.
std::string messageText(const modFiles::FileResult& result)
{
    return displayText(result.message);
}

// Asks before a Copy replaces a file already in the output folder, as the shell would.
class HostReplaceQuestion final : public modFiles::ReplaceQuestion
{
public:
    explicit HostReplaceQuestion(RunHost& host)
        : m_host(host)
    { }

    bool confirmReplace(const std::string& /*source*/, const std::string& target) override
    {
        const std::string text = "This folder already contains a file named '"
            + displayText(modFiles::GetFileName(target)) + "'. Do you want to replace it?";
        const bool yes = m_host.confirmReplace(text, "Confirm File Replace");
        m_declined = m_declined || !yes;
        return yes;
    }

    // The answer was to keep the file there.
    [[nodiscard]] bool declined() const { return m_declined; }

private:
    RunHost& m_host;
    bool m_declined = false;
};

// Carries out the step; kept tells a Copy that did not replace the file there because the user said so.
modFiles::FileResult carryOut(
    RunHost& host, const PlannedStep& step, const modFiles::FileExpectation& expected, bool& kept)
{
    switch (step.kind) {
    case PlannedStep::Kind::Copy: {
        if (step.destination.empty())
            return {};
        HostReplaceQuestion question(host);
        modFiles::FileResult result = modFiles::ShellCopyFile(step.path, step.destination, step.replaceWithoutAsking,
            step.replaceWithoutAsking ? nullptr : &question, expected);
        kept = !result.ok && question.declined() && host.keptFilesAreSkips();
        return result;
    }
    case PlannedStep::Kind::Rename:
        return modFiles::ShellRenameFile(step.path, modFiles::GetFileName(step.destination), expected);
    case PlannedStep::Kind::Trash:
        return modFiles::ShellDeleteFile(step.path, expected);
    }
    return {};
}

// The step as the journal records it, or nothing for a copy with nowhere to go (it touches nothing).
std::optional<std::pair<runs::StepKind, std::string>> journalled(const PlannedStep& step)
{
    switch (step.kind) {
    case PlannedStep::Kind::Copy:
        if (step.destination.empty())
            return std::nullopt;
        return std::pair{runs::StepKind::Copy, step.destination + modFiles::GetFileName(step.path)};
    case PlannedStep::Kind::Rename:
        return std::pair{runs::StepKind::Rename, step.destination};
    case PlannedStep::Kind::Trash:
        return std::pair{runs::StepKind::Trash, std::string()};
    }
    return std::nullopt;
}

// Carries out the step, with its records before and after it when there is a journal.
modFiles::FileResult carryOutRecorded(RunHost& host, const PlannedStep& step, const modFiles::FileExpectation& expected,
    runs::RunJournal* journal, bool& kept)
{
    const auto recorded = journal != nullptr ? journalled(step) : std::nullopt;
    const int number = recorded ? journal->begin(recorded->first, step.path, recorded->second) : 0;
    modFiles::FileResult result = carryOut(host, step, expected, kept);
    if (recorded)
        journal->end(number, result.ok);
    return result;
}

// The files as the checks found them: what each step must still find where it acts.
using FoundFiles = std::vector<std::pair<std::string, modFiles::FoundFile>>;

// The failure of a check, as its report line; empty when the file may be acted on.
std::string failedCheck(const FileCheck& check, std::string& why, FoundFiles& found)
{
    const modFiles::FoundFile file = modFiles::findFile(check.path);
    found.emplace_back(check.path, file);
    // Appended rather than added up, which GCC 12's Release build takes without a false -Wrestrict.
    std::string shown = "\"";
    shown += displayText(check.path);
    shown += '"';
    if (file.kind == modFiles::FoundFile::Kind::Other) {
        why = shown + " is not a file";
        return check.notAFileLine;
    }
    if (file.kind == modFiles::FoundFile::Kind::Regular && check.compared && file.stamp != *check.compared) {
        why = shown + " was replaced or changed since it was compared";
        return check.changedLine;
    }
    return {};
}

// The first reason not to start: a file that is not the one compared, or a rename bound to fail (found before
// a copy replaces anything in its place). Empty when the steps may run.
std::string refusal(RunHost& host, const OperationPlan& plan, FoundFiles& found)
{
    for (const FileCheck& check : plan.checks) {
        std::string why;
        const std::string line = failedCheck(check, why, found);
        if (!line.empty())
            return line + host.explainFailure({}, why);
    }
    for (const PlannedStep& step : plan.steps) {
        if (step.kind != PlannedStep::Kind::Rename)
            continue;
        const modFiles::FileResult result = modFiles::CanRename(step.path, modFiles::GetFileName(step.destination));
        if (!result.ok)
            return step.failedLine + host.explainFailure(modFiles::causeText(result.cause), messageText(result));
    }
    return {};
}

// A step acts on the very file the checks found at its path (or the copy the step before made), or not at
// all. Where the checks found nothing, the step fails as on any missing file.
modFiles::FileExpectation expectationFor(
    const PlannedStep& step, const FoundFiles& found, const std::optional<modFiles::FileStamp>& madeBefore)
{
    modFiles::FileExpectation expected;
    if (madeBefore) {
        expected = {true, madeBefore};
        return expected;
    }
    for (const auto& [path, file] : found) {
        if (path == step.path && file.kind == modFiles::FoundFile::Kind::Regular)
            expected = {true, file.stamp};
    }
    return expected;
}

} // namespace

OperationOutcome ApplyOperation(RunHost& host, const OperationPlan& plan, runs::RunJournal* journal)
{
    std::string block = ReportLine(host.timeOfDay(), plan.matchedMessage);
    // Nothing has been touched yet: the files are looked at as they stand, just before the first step.
    FoundFiles found;
    const std::string refused = refusal(host, plan, found);
    if (!refused.empty()) {
        host.appendReport(block + refused + kCrLf);
        return OperationOutcome::Failed;
    }
    OperationOutcome outcome = OperationOutcome::Done;
    std::optional<modFiles::FileStamp> made; // by the step before: a Convert's copy, which its rename renames
    for (const PlannedStep& step : plan.steps) {
        bool kept = false;
        const modFiles::FileResult result
            = carryOutRecorded(host, step, expectationFor(step, found, made), journal, kept);
        if (kept) {
            block += step.keptLine;
            outcome = OperationOutcome::Kept;
            break;
        }
        made = result.made;
        const bool ok = result.ok;
        block += ok ? step.doneLine : step.failedLine;
        if (!ok) {
            outcome = OperationOutcome::Failed;
            if (!result.message.empty())
                block += host.explainFailure(modFiles::causeText(result.cause), messageText(result));
            break;
        }
    }
    if (const std::string problem = journal != nullptr ? journal->takeProblem() : std::string(); !problem.empty())
        block += "[!] The run's journal cannot be written (" + problem + "): the run cannot be undone." + kCrLf;
    block += kCrLf;
    host.appendReport(block);
    return outcome;
}
