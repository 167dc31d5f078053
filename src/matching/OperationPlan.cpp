#include "matching/OperationPlan.h"

#include "files/modFiles.h"
#include "matching/ReportLine.h"

namespace {

// "file '<source name>' to '<destination>'." CR LF
std::string fileToLine(const std::string& sourceName, const std::string& destination)
{
    return "file '" + sourceName + "' to '" + destination + "'." + kCrLf;
}

PlannedStep copyStep(const std::string& path, const std::string& outputFolder, const std::string& outputPath,
    bool replaceWithoutAsking, const std::string& shownSource)
{
    const std::string shownOutput = displayText(outputFolder);
    // Copies are given the folder with its separator: a folder that has gone then fails the copy instead of
    // becoming a file of its name, and a folder of the Source's name inside it is in the way instead of
    // taking the copy. Without a folder there is nowhere to copy to (the separator alone would name the root).
    return PlannedStep{PlannedStep::Kind::Copy, path,
        outputFolder.empty() ? std::string() : modFiles::AddBackslash(outputPath), replaceWithoutAsking,
        "> Copied " + fileToLine(shownSource, shownOutput), "[!] Error Copying " + fileToLine(shownSource, shownOutput),
        "> Skipped file '" + shownSource + "': the file of its name in '" + shownOutput + "' was kept." + kCrLf};
}

FileCheck fileCheck(const std::string& path, const std::optional<modFiles::FileStamp>& compared)
{
    const std::string shown = "[!] Error: File '" + displayText(modFiles::GetFileName(path)) + "' ";
    return FileCheck{path, compared, shown + "has changed since it was compared; nothing done." + kCrLf,
        shown + "is not a file; nothing done." + kCrLf};
}

} // namespace

OperationPlan PlanOperation(OperationKind operation, const std::string& sourcePath, const std::string& matchPath,
    const OperationFolders& folders, const ComparedFiles& compared)
{
    const std::string sourceName = modFiles::GetFileName(sourcePath);
    const std::string matchName = modFiles::GetFileName(matchPath);
    const std::string shownSource = displayText(sourceName);
    const std::string shownMatch = displayText(matchName);
    const std::string& mirrorPath = folders.mirrorPath.empty() ? folders.mirrorFolder : folders.mirrorPath;
    const std::string& outputPath = folders.outputPath.empty() ? folders.outputFolder : folders.outputPath;
    const std::string actedOn
        = folders.mirrorFolder.empty() ? sourcePath : modFiles::AddBackslash(mirrorPath) + sourceName;
    const std::string intoOutput = modFiles::AddBackslash(outputPath) + sourceName;

    OperationPlan plan;
    plan.sourcePath = sourcePath;
    plan.matchPath = matchPath;
    plan.matchedMessage = "] Successfully matched '" + shownSource + "' to '" + shownMatch + "'!";
    if (operation == OperationKind::Report)
        return plan;
    // The mirror file was never decoded: it need only be a file.
    plan.checks.push_back(fileCheck(actedOn, folders.mirrorFolder.empty() ? compared.source : std::nullopt));
    if (operation == OperationKind::Convert && compared.match)
        plan.checks.push_back(fileCheck(matchPath, compared.match));
    switch (operation) {
    case OperationKind::Report:
        break;
    case OperationKind::Convert: {
        std::string renamed = actedOn;
        plan.touchedPaths.push_back(actedOn);
        if (!folders.outputFolder.empty()) {
            plan.steps.push_back(copyStep(actedOn, folders.outputFolder, outputPath, true, shownSource));
            plan.touchedPaths.push_back(intoOutput);
            renamed = intoOutput;
        }
        const std::string renameTo = modFiles::GetParentFolder(renamed) + matchName;
        plan.steps.push_back(PlannedStep{PlannedStep::Kind::Rename, renamed, renameTo, false,
            "> Renamed " + fileToLine(shownSource, shownMatch),
            "[!] Error Renaming " + fileToLine(shownSource, shownMatch), std::string()});
        plan.touchedPaths.push_back(renameTo);
        break;
    }
    case OperationKind::Copy:
        plan.steps.push_back(copyStep(actedOn, folders.outputFolder, outputPath, false, shownSource));
        if (!folders.outputFolder.empty())
            plan.touchedPaths.push_back(intoOutput);
        break;
    case OperationKind::Delete: {
        const std::string line = "file '" + shownSource + "'." + kCrLf;
        plan.steps.push_back(PlannedStep{PlannedStep::Kind::Trash, actedOn, std::string(), false, "> Deleted " + line,
            "[!] Error Deleting " + line, std::string()});
        plan.touchedPaths.push_back(actedOn);
        break;
    }
    }
    return plan;
}
