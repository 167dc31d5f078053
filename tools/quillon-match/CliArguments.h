#pragma once

#include "matching/RunOptions.h"
#include "window/RunSettings.h"

#include <string>
#include <vector>

// How the matches are written on standard output.
enum class CliFormat
{
    Report, // the window's report
    Pairs, // source, match, ok|failed per match (--pairs)
    Json, // one JSON object per match, a summary object last
    Csv, // one RFC 4180 record per match, after a header record
};

// What quillon-match does with the journals of earlier runs instead of a run.
enum class RunsCommand
{
    None,
    Undo, // --undo [JOURNAL]
    ListRuns, // --list-runs
    ForgetRun, // --forget-run JOURNAL
};

// The command line of quillon-match, read but not yet checked against the file system.
struct CliArguments
{
    std::vector<std::string> sources; // as given: files, folders, @lists
    std::vector<std::string> matches;
    bool recursive = false;
    bool followAllLinks = false; // with recursive: also folder links that lead out of the named folders
    OperationKind operation = OperationKind::Report;
    bool outputGiven = false;
    std::string output;
    bool mirrorGiven = false;
    std::string mirror;
    int tolerance = 8;
    bool ignoreStretch = true;
    bool multiple = false;
    bool overwrite = false;
    int jobs = 0;
    CliFormat format = CliFormat::Report;
    bool nullSeparated = false; // --pairs fields end with NUL instead of TAB and newline
    bool nullInput = false; // list files hold NUL-ended names instead of lines
    bool dryRun = false;
    bool quiet = false; // no progress line
    bool progress = false; // a progress line even when standard error is no terminal
    RunsCommand runsCommand = RunsCommand::None;
    std::string journal; // of --undo (empty: the last run not undone) and --forget-run
    bool help = false;
    bool version = false;
};

// Reads args (without the program name). Returns an empty text on success, else what is wrong, naming the
// argument. Every option that takes a value takes it as the next argument or after "=" ("--tolerance=4");
// a short option takes it attached or as the next argument ("-j4", "-j 4"), and short options without a
// value may be grouped ("-rm"). Besides what cannot be read, it refuses what the window could not be given:
// a repeated option, an empty path, and an option that the chosen operation greys out.
[[nodiscard]] std::string parseCliArguments(const std::vector<std::string>& args, CliArguments& out);

// The settings panel as these arguments set it (runOptionsFor gives the run's options from it).
[[nodiscard]] RunSettings runSettingsFor(const CliArguments& arguments);

// The --help text, at most 80 columns wide.
[[nodiscard]] const char* cliUsage();
