#pragma once

#include "files/FileStamp.h"
#include "matching/RunOptions.h"

#include <optional>
#include <string>
#include <vector>

// The folders a run's operations use, as typed (no separator added), empty when not in force.
struct OperationFolders
{
    std::string mirrorFolder;
    std::string outputFolder;
    // The same folders as the steps act in them (see modFiles::ResolvedFolder), so that the paths a plan
    // touches are spelled as the run's lists and store spell them; empty: as typed.
    std::string mirrorPath = {};
    std::string outputPath = {};
};

// The files of the pair as the run compared them: what their decodes opened (empty: not known).
struct ComparedFiles
{
    std::optional<modFiles::FileStamp> source;
    std::optional<modFiles::FileStamp> match;

    // The two are one file (the same device and inode; on Windows the same volume and file index), reached
    // through both lists: that is no pair, and the run tries the next candidate instead.
    [[nodiscard]] bool oneFile() const
    {
        return source && match && source->device == match->device && source->inode == match->inode;
    }
};

// A file the operation relies on, looked at just before its first step. Nothing at the path passes (the step
// on it then fails as any missing file does); a folder or another non-file fails, and so does a file that is
// not the one compared.
struct FileCheck
{
    std::string path;
    // The file must still be this one; empty for a file never decoded (the mirror file): any file passes.
    std::optional<modFiles::FileStamp> compared;
    // The report lines of the two failures (CR LF included).
    std::string changedLine;
    std::string notAFileLine;
};

// How a match's operation ended.
enum class OperationOutcome
{
    Failed,
    Done, // every step succeeded (Report's plan, without steps, always does)
    Kept, // a Copy found a file of the name and the user chose to keep it: a skip, no error
};

// One file operation of a plan. The steps run in order; the first that fails ends the operation.
struct PlannedStep
{
    enum class Kind
    {
        Copy,
        Rename,
        Trash,
    };

    Kind kind = Kind::Copy;
    // The file the step acts on.
    std::string path;
    // Copy: the folder, with its separator (empty: there is nowhere to copy to, and the step fails).
    // Rename: the new path; the file is renamed to its name within its own folder. Trash: unused.
    std::string destination;
    // Copy: a file of the name already there is replaced without asking; otherwise the host is asked.
    bool replaceWithoutAsking = false;
    // The step's report line, for its success and for its failure (CR LF included).
    std::string doneLine;
    std::string failedLine;
    // Copy: the line when the user keeps the file already there.
    std::string keptLine;
};

// What one match's operation will do, worked out from the operation, the two names and the folders before
// anything is touched. Every path the steps use is known here, so checks of the files as they stand (is it
// still the file compared, can the rename succeed) can run before the first step.
struct OperationPlan
{
    // The pair's two files, as the lists hold them.
    std::string sourcePath;
    std::string matchPath;
    // The first line of the report block, after its time stamp.
    std::string matchedMessage;
    // Looked at in order before the first step; the first that fails ends the operation untouched.
    std::vector<FileCheck> checks;
    std::vector<PlannedStep> steps;
    // The file acted on and every path the operation may create, rename, replace or trash: what a run that
    // keeps pictures of files must forget around the operation. Empty for Report.
    std::vector<std::string> touchedPaths;
};

// The plan for operation on the pair: it acts on the Source file, or with a mirror folder on the file of
// the Source file's name directly in that folder. It checks that the file acted on is the one compared (or,
// for a mirror file, a file), and with Convert that the Match file whose name the file takes is too.
[[nodiscard]] OperationPlan PlanOperation(OperationKind operation, const std::string& sourcePath,
    const std::string& matchPath, const OperationFolders& folders, const ComparedFiles& compared = {});
