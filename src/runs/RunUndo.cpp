#include "runs/RunUndo.h"

#include "files/modFiles.h"
#include "runs/JournalFile.h"
#include "runs/RunsFolder.h"

#include <optional>
#include <set>

namespace runs {

namespace {

using modFiles::FileStamp;
using modFiles::FoundFile;

std::string quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

bool holds(const std::string& path, const FileStamp& stamp)
{
    const FoundFile found = modFiles::findFile(path);
    return found.kind == FoundFile::Kind::Regular && found.stamp == stamp;
}

bool nothingAt(const std::string& path)
{
    return modFiles::findFile(path).kind == FoundFile::Kind::Missing;
}

// The entry of folder that is the file stamp, or empty: where a step killed between its two renames left it.
std::string entryHolding(const std::string& folder, const FileStamp& stamp)
{
    const auto found = modFiles::FindFiles(folder, "*", modFiles::kListingMask, false);
    if (!found)
        return {};
    for (const modFiles::FoundEntry& entry : *found) {
        if (!entry.isFolder && holds(entry.path, stamp))
            return entry.path;
    }
    return {};
}

class Undo
{
public:
    explicit Undo(UndoReport& report)
        : m_report(report)
    { }

    void step(const JournalStep& step)
    {
        if (!step.before)
            return; // there was no file to act on: the step cannot have done anything
        switch (step.kind) {
        case StepKind::Rename:
            rename(step);
            break;
        case StepKind::Trash:
            trash(step);
            break;
        case StepKind::Copy:
            copy(step);
            m_copyFolders.insert(modFiles::GetParentFolder(step.target));
            break;
        }
    }

    // What killed copies left in the folders copied into.
    void clearLeftovers()
    {
        for (const std::string& folder : m_copyFolders)
            modFiles::RemoveCopyLeftovers(folder);
    }

private:
    void undone(const std::string& line) { m_report.lines.push_back(line), ++m_report.undone; }
    void leftAlone(const std::string& line) { m_report.lines.push_back("Left alone: " + line), ++m_report.leftAlone; }
    void failed(const modFiles::FileResult& result)
    {
        m_report.lines.push_back("[!] " + result.message);
        ++m_report.failed;
    }

    // Renames path to the name of original within its folder; whether it did.
    bool renameBack(const std::string& path, const std::string& original)
    {
        const modFiles::FileResult result = modFiles::ShellRenameFile(path, modFiles::GetFileName(original));
        if (!result.ok) {
            failed(result);
            return false;
        }
        undone("Renamed " + quoted(path) + " back to " + quoted(modFiles::GetFileName(original)) + ".");
        // A rename stays within its folder, where the original stood.
        m_report.moves.emplace_back(path, original);
        return true;
    }

    void rename(const JournalStep& step)
    {
        const FileStamp& file = *step.before;
        if (holds(step.target, file)) {
            (void)renameBack(step.target, step.path);
        } else if (holds(step.path, file)) {
            // Never renamed, or already back.
        } else if (const std::string found = entryHolding(modFiles::GetParentFolder(step.path), file); !found.empty()) {
            (void)renameBack(found, step.path);
        } else {
            leftAlone(quoted(step.target) + " has changed since the run or is gone; " + quoted(step.path)
                + " is not put back.");
        }
    }

    void restore(const std::string& path, const FileStamp& stamp)
    {
        if (const std::string found = entryHolding(modFiles::GetParentFolder(path), stamp); !found.empty()) {
            if (!renameBack(found, path))
                return;
        } else if (const modFiles::FileResult result = modFiles::RestoreFromTrash(path, stamp); result.ok) {
            undone("Restored " + quoted(path) + " from the trash.");
        } else {
            failed(result);
            return;
        }
        m_report.moves.emplace_back(std::string(), path);
    }

    // Why the file of stamp cannot come back to path, as restore would bring it; empty when it can, or when
    // there is nothing to bring back.
    std::string whyNotBack(const std::string& path, const std::optional<FileStamp>& stamp) const
    {
        if (!stamp || !entryHolding(modFiles::GetParentFolder(path), *stamp).empty())
            return {};
        const modFiles::FileResult found = modFiles::FindInTrash(path, *stamp);
        return found.ok ? std::string() : found.message;
    }

    void trash(const JournalStep& step)
    {
        if (holds(step.path, *step.before))
            return; // never trashed, or already back
        if (!nothingAt(step.path)) {
            leftAlone("another file stands at " + quoted(step.path) + " now; the trashed one stays in the trash.");
            return;
        }
        restore(step.path, *step.before);
    }

    // Whether the file at target is the copy the step made: the one recorded after it, or, when the run was
    // killed before that record, a file that is not the one replaced and has the copied file's size and time
    // (a copy keeps its time).
    static bool isTheCopy(const JournalStep& step, const FoundFile& found)
    {
        if (found.kind != FoundFile::Kind::Regular)
            return false;
        if (step.result)
            return found.stamp == *step.result;
        const bool replacedOne
            = step.replaced && found.stamp.device == step.replaced->device && found.stamp.inode == step.replaced->inode;
        return !replacedOne && found.stamp.size == step.before->size
            && found.stamp.modifiedNs == step.before->modifiedNs;
    }

    void copy(const JournalStep& step)
    {
        const FoundFile found = modFiles::findFile(step.target);
        if (isTheCopy(step, found)) {
            // The copy goes only when the file it replaced can take its place: else the folder would be left
            // with neither.
            if (const std::string why = whyNotBack(step.target, step.replaced); !why.empty()) {
                leftAlone("the copy " + quoted(step.target) + " stays: " + why);
                return;
            }
            const modFiles::FileResult result = modFiles::ShellDeleteFile(step.target);
            if (!result.ok) {
                failed(result);
                return;
            }
            undone("Moved the copy " + quoted(step.target) + " to the trash.");
            m_report.moves.emplace_back(step.target, std::string());
        } else if (found.kind != FoundFile::Kind::Missing && !(step.replaced && holds(step.target, *step.replaced))) {
            leftAlone(quoted(step.target) + " has changed since the run.");
            return;
        }
        if (step.replaced && !holds(step.target, *step.replaced))
            restore(step.target, *step.replaced);
    }

    UndoReport& m_report;
    std::set<std::string> m_copyFolders;
};

} // namespace

UndoReport undoRun(const std::string& journalPath)
{
    UndoReport report;
    const std::optional<RunRecord> record = readJournal(journalPath, report.problem);
    if (!record)
        return report;
    if (record->undoComplete) {
        // What it put back may have been changed on purpose since.
        report.lines.push_back("The run was undone already (" + record->undoneAt + "); nothing done.");
        return report;
    }
    Undo undo(report);
    for (auto it = record->steps.rbegin(); it != record->steps.rend(); ++it)
        undo.step(*it);
    undo.clearLeftovers();
    std::string why;
    JournalFile file = JournalFile::openExisting(journalPath, why);
    if (!file.valid() || !file.append(undoneRecord(utcNow(), report.complete()), why))
        report.lines.push_back("[!] Cannot record the undo in " + quoted(journalPath) + ": " + why);
    return report;
}

} // namespace runs
