#pragma once

#include <cstdint>
#include <string>

// The operation carried out on every match: the index of the chosen operation button.
enum class OperationKind : int32_t
{
    Report = 0,
    Convert = 1,
    Copy = 2,
    Delete = 3,
};

// The operation's name as the report's header and the "OP" panel give it.
[[nodiscard]] constexpr const char* operationName(OperationKind operation)
{
    switch (operation) {
    case OperationKind::Report:
        return "Report";
    case OperationKind::Convert:
        return "Convert";
    case OperationKind::Copy:
        return "Copy";
    case OperationKind::Delete:
        return "Delete";
    }
    return "";
}

// Where the tolerance slider stops (the comparison itself takes up to 255).
inline constexpr int kHighestSliderTolerance = 128;

// The settings a run reads once when it starts, as the window's controls hold them at the Start click.
// A check box only counts while it is enabled; the run applies that rule itself, so the window passes both.
struct RunOptions
{
    OperationKind operation = OperationKind::Report;

    bool applyMirrorChecked = false; // chkApplyMirror
    bool applyMirrorEnabled = true;
    std::string mirrorFolderText; // txtMirror as typed, native path bytes

    std::string outputFolderText; // txtOutput as typed, native path bytes

    bool multipleMatchesChecked = false; // chkMultipleTextures
    bool multipleMatchesEnabled = true;

    bool ignoreStretch = true; // chkIgnoreStretch
    uint8_t tolerance = 8; // sldTolerance, 0 to 128

    // The "FLAGS" panel's text, quoted in the report's header.
    std::string flagsText = "Flags: IGNORE";
};
