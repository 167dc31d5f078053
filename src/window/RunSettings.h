#pragma once

#include "matching/RunOptions.h"

#include <string>

// The settings panel as plain data: what the user set, which options the chosen operation uses, and what a
// Start click hands to the run. The window and the command line both make their run options here.

// Which of the panel's options an operation uses; the panel greys out the others.
struct OperationAllows
{
    bool applyMirror = true; // chkApplyMirror
    bool outputFolder = false; // lblOutput, txtOutput and cmdBrowseOutput
    bool multipleMatches = true; // chkMultipleTextures
};

[[nodiscard]] OperationAllows operationAllows(OperationKind operation);

// The "OP" panel text ("Operation: Report", ...).
[[nodiscard]] std::string operationPanelText(OperationKind operation);

// The panel's options as the user set them, used by the operation or not.
struct RunSettings
{
    OperationKind operation = OperationKind::Report;
    bool applyMirror = false;
    std::string mirrorFolder; // native path bytes
    std::string outputFolder; // native path bytes
    bool multipleMatches = false;
    bool ignoreStretch = true;
    int tolerance = 8; // sldTolerance's value, 0 to 128
};

// The "FLAGS" panel text: the checked options, greyed out or not ("Flags: MULTIPLE + IGNORE", "Flags: NONE").
[[nodiscard]] std::string flagsText(const RunSettings& settings);

// What a Start click hands to the run with these settings.
[[nodiscard]] RunOptions runOptionsFor(const RunSettings& settings);
