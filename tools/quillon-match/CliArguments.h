#pragma once

#include "matching/RunOptions.h"
#include "window/RunSettings.h"

#include <string>
#include <vector>

// The command line of quillon-match, read but not yet checked against the file system.
struct CliArguments
{
    std::vector<std::string> sources; // as given: files, folders, @lists
    std::vector<std::string> matches;
    bool recursive = false;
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
    bool pairs = false;
    bool nullSeparated = false; // --pairs fields end with NUL instead of TAB and newline
    bool help = false;
    bool version = false;
};

// Reads args (without the program name). Returns an empty text on success, else what is wrong, naming the
// argument. Besides what cannot be read, it refuses what the window could not be given: a repeated option, an
// empty path, and an option that the chosen operation greys out.
[[nodiscard]] std::string parseCliArguments(const std::vector<std::string>& args, CliArguments& out);

// The settings panel as these arguments set it (runOptionsFor gives the run's options from it).
[[nodiscard]] RunSettings runSettingsFor(const CliArguments& arguments);

[[nodiscard]] const char* cliUsage();
