#include "matching/ApplyOperation.h"

#include "files/modFiles.h"
#include "lists/TextColor.h"
#include "lists/TextureEntry.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"
#include "matching/RunState.h"

namespace {

// Asks before a Copy replaces a file already in the output folder, as the shell would.
class HostReplaceQuestion final : public modFiles::ReplaceQuestion
{
public:
    explicit HostReplaceQuestion(RunHost& host)
        : m_host(host)
    { }

    bool confirmReplace(const std::string& /*source*/, const std::string& target) override
    {
        const QString text = QStringLiteral("This folder already contains a file named '")
            + displayText(modFiles::GetFileName(target)) + QStringLiteral("'. Do you want to replace it?");
        return m_host.showMessage(
                   text, QStringLiteral("Confirm File Replace"), MessageIcon::Question, MessageButtons::YesNo)
            == MessageAnswer::Yes;
    }

private:
    RunHost& m_host;
};

// "file '<source name>' to '<destination>'." CR LF
QString fileToLine(const QString& sourceName, const QString& destination)
{
    return QStringLiteral("file '") + sourceName + QStringLiteral("' to '") + destination + QStringLiteral("'.")
        + QLatin1String(kCrLf);
}

} // namespace

bool ApplyOperation(RunHost& host, const std::string& sourcePath, const std::string& matchPath, OperationKind operation,
    const OperationFolders& folders)
{
    const std::string sourceName = modFiles::GetFileName(sourcePath);
    const std::string matchName = modFiles::GetFileName(matchPath);
    std::string target
        = folders.mirrorFolder.empty() ? sourcePath : modFiles::AddBackslash(folders.mirrorFolder) + sourceName;
    const QString shownSource = displayText(sourceName);
    const QString shownMatch = displayText(matchName);
    const QString shownOutput = displayText(folders.outputFolder);
    // Copies are given the folder with its separator: a folder that has gone then fails the copy instead of
    // becoming a file of its name, and a folder of the Source's name inside it is in the way instead of
    // taking the copy.
    const std::string outputDir = modFiles::AddBackslash(folders.outputFolder);
    const std::string intoOutput = outputDir + sourceName;

    QString block = ReportLine(host.timeOfDay(),
        QStringLiteral("] Successfully matched '") + shownSource + QStringLiteral("' to '") + shownMatch
            + QStringLiteral("'!"));
    bool ok = false;

    switch (operation) {
    case OperationKind::Report:
        ok = true;
        break;
    case OperationKind::Convert: {
        bool copied = true;
        if (!folders.outputFolder.empty()) {
            copied = modFiles::ShellCopyFile(target, outputDir, true).ok;
            if (copied) {
                block += QStringLiteral("> Copied ") + fileToLine(shownSource, shownOutput);
                target = intoOutput;
            } else {
                block += QStringLiteral("[!] Error Copying ") + fileToLine(shownSource, shownOutput);
            }
        }
        if (copied) {
            ok = modFiles::ShellRenameFile(target, matchName).ok;
            block += (ok ? QStringLiteral("> Renamed ") : QStringLiteral("[!] Error Renaming "))
                + fileToLine(shownSource, shownMatch);
        }
        break;
    }
    case OperationKind::Copy: {
        HostReplaceQuestion question(host);
        // Without a folder there is nowhere to copy to (and the separator alone would name the root).
        ok = !folders.outputFolder.empty() && modFiles::ShellCopyFile(target, outputDir, false, &question).ok;
        block += (ok ? QStringLiteral("> Copied ") : QStringLiteral("[!] Error Copying "))
            + fileToLine(shownSource, shownOutput);
        break;
    }
    case OperationKind::Delete:
        ok = modFiles::ShellDeleteFile(target).ok;
        block += (ok ? QStringLiteral("> Deleted ") : QStringLiteral("[!] Error Deleting ")) + QStringLiteral("file '")
            + shownSource + QStringLiteral("'.") + QLatin1String(kCrLf);
        break;
    }

    host.appendReport(block + QLatin1String(kCrLf));
    return ok;
}

bool SettleOperationOutcome(TextureEntry* source, int32_t i, bool ok, RunState& state)
{
    if (!ok) {
        if (source != nullptr)
            source->setImageKey(StateKey::Error);
        ++state.ErrorCount;
        if (state.MultipleMatchesOn)
            state.ScannedCount = int64_t{state.M} * i - 1;
        return true;
    }
    if (source == nullptr)
        return false;
    if (state.Operation == OperationKind::Convert)
        source->setForeColor(state.MirrorFolder.empty() ? kConvertedColor : kMirrorConvertedColor);
    else if (state.Operation == OperationKind::Delete)
        source->setForeColor(kDeletedColor);
    if (!state.OutputFolder.empty())
        source->setBold(true);
    return false;
}
