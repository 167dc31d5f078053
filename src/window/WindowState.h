#pragma once

#include "matching/RunHost.h"
#include "matching/RunOptions.h"

#include <array>
#include <cstdint>
#include <string>

// The state of every control of the main window that the window's rules decide, as plain data: a view shows
// it as it is. Texts are UTF-8; captions carry no access-key marks (the view adds them).

// The system button-text colour, as stored (0x80000000 + the system colour's index).
inline constexpr uint32_t kButtonTextColour = 0x80000012u;
// lblMatch's guidance while a list is empty.
inline constexpr const char* kAddTexturesGuidance = "Add Textures to Compare";

// The progress bar's states, as the status bar shows them.
enum class ProgressState
{
    None,
    Indeterminate,
    Normal,
    Paused,
};

// The two pictures that the placeholders and imgTurbo pass round at the start and the end of every run.
enum class Picture
{
    NotFound,
    Turbo,
};

struct ButtonState
{
    std::string caption;
    std::string tooltip;
    bool enabled = true;
};

struct PanelState
{
    std::string text;
    bool alert = false; // shown in red
};

struct CheckState
{
    bool checked = false;
    bool enabled = true;
};

// One side of the comparison box: the thumbnail's title and size under it, and the placeholder over it.
struct ComparisonSide
{
    std::string title; // the entry's text, cut to 27 characters
    std::string titleTooltip; // the whole text
    std::string sizeText; // "64x32"
    bool placeholderVisible = false;
    Picture placeholderPicture = Picture::NotFound;
};

// One list's frame: its count caption and its own progress bar of an addition.
struct ListState
{
    std::string countCaption = "0 Items"; // lblCount
    bool progressVisible = false; // prgTextures
    int progressValue = 0;
    int progressMaximum = 100;
};

struct WindowState
{
    std::array<ListState, 2> lists;

    // The settings panel.
    OperationKind operation = OperationKind::Report;
    CheckState applyMirror; // chkApplyMirror
    bool mirrorEnabled = false; // txtMirror and cmdBrowseMirror
    std::string mirrorFolder; // txtMirror, native path bytes
    bool outputEnabled = false; // lblOutput, txtOutput and cmdBrowseOutput
    std::string outputFolder; // txtOutput, native path bytes
    CheckState multipleMatches; // chkMultipleTextures
    CheckState ignoreStretch{true, true}; // chkIgnoreStretch
    bool turboMode = false; // chkTurboMode (shown bold while checked)
    int tolerance = 8; // sldTolerance
    // fraTextures(0), fraTextures(1) and fraSettings.
    std::array<bool, 2> listFramesEnabled{true, true};
    bool settingsEnabled = true;

    ButtonState start{"Start", "Start Matching Textures! *fingers crossed*", false};
    ButtonState pause{"Pause", "Pause the operation.", false};

    // The comparison box.
    std::array<ComparisonSide, 2> sides;
    Picture turboPicture = Picture::Turbo; // imgTurbo
    std::string matchText = kAddTexturesGuidance; // lblMatch
    uint32_t matchColour = kButtonTextColour; // 0x00BBGGRR or a system colour
    bool pairViewEnabled = false; // cmdPairView
    bool reportVisible = false; // fraReport over the comparison box; cmdPairView shows while it is hidden

    // The animation under the settings: tmrAnim, picGIF and its strip's offset.
    bool animationRunning = false;
    int animationInterval = 60;
    bool animationVisible = false;
    int animationTop = 0;

    // The status bar.
    std::array<PanelState, 6> panels{PanelState{"Status: Waiting for Textures."}, PanelState{"Operation: Report"},
        PanelState{"Flags: IGNORE"}, PanelState{"Matches: 0"}, PanelState{"Scanned: 0%"}, PanelState{}};
    bool progressVisible = false;
    ProgressState progressState = ProgressState::Normal;
    int progressValue = 0;
    int progressMaximum = 100;
    std::string progressTooltip;

    [[nodiscard]] PanelState& panel(StatusPanel key) { return panels[static_cast<std::size_t>(key)]; }
    [[nodiscard]] const PanelState& panel(StatusPanel key) const { return panels[static_cast<std::size_t>(key)]; }
};

// What a change touched, so that a view updates only those controls.
enum class Changed : uint32_t
{
    Settings = 1u << 0,
    Frames = 1u << 1,
    Buttons = 1u << 2,
    Comparison = 1u << 3,
    MatchLabel = 1u << 4,
    Animation = 1u << 5,
    Panels = 1u << 6,
    Progress = 1u << 7,
    Report = 1u << 8,
    Lists = 1u << 9,
    All = (1u << 10) - 1,
};

[[nodiscard]] constexpr Changed operator|(Changed a, Changed b)
{
    return static_cast<Changed>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

[[nodiscard]] constexpr bool touches(Changed changes, Changed part)
{
    return (static_cast<uint32_t>(changes) & static_cast<uint32_t>(part)) != 0;
}
