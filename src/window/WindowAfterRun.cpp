// What the window does with a run's outcome: the pairs it acted on, as CSV, and the undo of a whole run.
#include "window/WindowModel.h"

#include "files/modFiles.h"
#include "matching/CsvField.h"
#include "matching/MatchRun.h"
#include "matching/ReportLine.h"
#include "runs/RunUndo.h"
#include "runs/RunsFolder.h"
#include "window/RunStartText.h"

namespace {

const std::string kUndoTitle = "Undo Last Run";

// What the plan's steps did, in the report's words.
std::string doneText(const OperationPlan& plan)
{
    std::string done;
    for (const PlannedStep& step : plan.steps) {
        const char* verb = step.kind == PlannedStep::Kind::Copy ? "copied"
            : step.kind == PlannedStep::Kind::Rename            ? "renamed"
                                                                : "deleted";
        done += done.empty() ? verb : std::string(" and ") + verb;
    }
    return done.empty() ? "reported" : done;
}

} // namespace

OperationOutcome WindowModel::carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal)
{
    m_lastFailure.clear();
    const OperationOutcome outcome = RunHost::carryOutOperation(plan, journal);
    const bool failed = outcome == OperationOutcome::Failed;
    m_runPairs.push_back(RunPair{plan.sourcePath, plan.matchPath,
        failed                                  ? "failed"
            : outcome == OperationOutcome::Kept ? "kept"
                                                : doneText(plan),
        failed ? (m_lastFailure.empty() ? std::string("no cause given") : m_lastFailure) : std::string()});
    if (outcome == OperationOutcome::Done) {
        for (const PlannedStep& step : plan.steps) {
            if (step.kind == PlannedStep::Kind::Rename)
                m_runMoves.emplace_back(step.path, step.destination);
            else if (step.kind == PlannedStep::Kind::Trash)
                m_runMoves.emplace_back(step.path, std::string());
        }
    }
    return outcome;
}

void WindowModel::followMoves(const std::vector<std::pair<std::string, std::string>>& moves)
{
    for (int index = 0; index < 2; ++index) {
        TextureList& list = m_lists[index];
        TrashedEntries& trashed = m_trashedEntries[index];
        const int32_t before = list.EntryCount();
        bool previewGone = false;
        for (const auto& [path, to] : moves) {
            if (path.empty()) {
                trashed.restored(to);
            } else if (to.empty()) {
                // A trashed file's entries leave the list: the file is no longer where they point.
                previewGone = trashed.remove(list, path) || previewGone;
            } else {
                (void)list.RenameFile(path, to, modFiles::GetFileName(to));
                trashed.renamed(path, to);
            }
        }
        const int32_t back = trashed.putBack(list);
        if (previewGone || (back == 0 && list.EntryCount() != before)) {
            if (previewGone)
                m_view.clearListSelection(index);
            listShrank(index, previewGone);
        }
        if (back > 0) {
            // As after an addition.
            m_state.lists[index].countCaption = std::to_string(list.EntryCount()) + " Items";
            changed(Changed::Lists);
            list.setTooltipText(std::string(kStylingGuidelines));
            RefreshReadyState();
        }
    }
}

std::string WindowModel::runPairsCsv() const
{
    std::string text = "Source,Match,Done,Cause\r\n";
    for (const RunPair& pair : m_runPairs)
        text += csvField(pair.source) + "," + csvField(pair.match) + "," + csvField(pair.done) + ","
            + csvField(pair.cause) + "\r\n";
    return text;
}

void WindowModel::mnuUndoLastRun_Click()
{
    if (runState().RunInProgress || adding())
        return;
    std::string why;
    const std::string folder = runs::runsFolder(why);
    const std::string journal = folder.empty() ? std::string() : runs::lastRunToUndo(folder, why);
    const auto record = journal.empty() ? std::nullopt : runs::readJournal(journal, why);
    if (!record) {
        m_view.tell("There is no run to undo: " + why + ".", kUndoTitle);
        return;
    }
    const std::string started = runStartText(record->started);
    if (!m_view.askYesNo("Undo the " + record->operation + " run of " + started
                + "? Renamed files get their old names back, its copies go to the trash, and the files it "
                  "trashed or replaced come back from the trash.",
            kUndoTitle))
        return;
    const runs::UndoReport report = runs::undoRun(journal);
    std::string block = ReportLine(timeOfDay(), "] Undoing the " + record->operation + " run of " + started + ":");
    for (const std::string& line : report.lines)
        block += "\t   > " + line + kCrLf;
    block += "\t   > Taken back: " + std::to_string(report.undone) + ", left alone: " + std::to_string(report.leftAlone)
        + ", failed: " + std::to_string(report.failed) + kCrLf + kCrLf;
    appendReport(block);
    // The entries follow the files: to their old names, out of the trash, and out of the list with the copies.
    followMoves(report.moves);
    setStatusText(report.complete() ? "Status: The last run is undone."
                                    : "Status: The undo left steps alone or failed; see the report.");
}
