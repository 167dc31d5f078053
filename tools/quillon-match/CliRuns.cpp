#include "tools/quillon-match/CliRuns.h"

#include "runs/JournalFile.h"
#include "runs/RunUndo.h"
#include "runs/RunsFolder.h"

#include <string>

namespace {

std::string runState(const runs::RunRecord& record)
{
    if (record.undoneAt.empty())
        return "not undone";
    return (record.undoComplete ? "undone " : "undone in part ") + record.undoneAt;
}

int listRuns(const std::string& folder, std::ostream& out)
{
    for (const runs::KeptRun& run : runs::keptRuns(folder)) {
        if (!run.record) {
            out << run.name << "\tcannot be read: " << run.problem << '\n';
            continue;
        }
        out << run.name << '\t' << run.record->started << '\t' << run.record->operation << '\t'
            << run.record->doneSteps() << " steps done\t" << runState(*run.record) << '\n';
    }
    return 0;
}

int undo(const std::string& folder, const std::string& given, std::ostream& out, std::ostream& err)
{
    std::string why;
    const std::string journal
        = given.empty() ? runs::lastRunToUndo(folder, why) : runs::journalNamed(folder, given, why);
    if (journal.empty()) {
        err << "quillon-match: " << why << '\n';
        return 2;
    }
    const runs::UndoReport report = runs::undoRun(journal);
    if (!report.problem.empty()) {
        err << "quillon-match: cannot undo \"" << journal << "\": " << report.problem << '\n';
        return 2;
    }
    for (const std::string& line : report.lines)
        out << line << '\n';
    out << "Undo of " << journal << ": " << report.undone << " taken back, " << report.leftAlone << " left alone, "
        << report.failed << " failed.\n";
    return report.complete() ? 0 : 1;
}

int forget(const std::string& folder, const std::string& given, std::ostream& err)
{
    std::string why;
    const std::string journal = runs::journalNamed(folder, given, why);
    if (journal.empty()) {
        err << "quillon-match: " << why << '\n';
        return 2;
    }
    if (!runs::readJournal(journal, why)) {
        err << "quillon-match: \"" << journal << "\" is no run journal: " << why << '\n';
        return 2;
    }
    if (!runs::removeJournalFile(journal, why)) {
        err << "quillon-match: cannot remove \"" << journal << "\": " << why << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int runRunsCommand(const CliArguments& arguments, std::ostream& out, std::ostream& err)
{
    std::string why;
    const std::string folder = runs::runsFolder(why);
    if (folder.empty()) {
        err << "quillon-match: no folder for the runs' journals: " << why << '\n';
        return 2;
    }
    switch (arguments.runsCommand) {
    case RunsCommand::ListRuns:
        return listRuns(folder, out);
    case RunsCommand::Undo:
        return undo(folder, arguments.journal, out, err);
    case RunsCommand::ForgetRun:
        return forget(folder, arguments.journal, err);
    case RunsCommand::None:
        break;
    }
    return 2;
}
