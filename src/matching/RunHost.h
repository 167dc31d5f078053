#pragma once

#include <QString>
#include <QTime>

#include <chrono>
#include <cstdint>

class cPNG;

// Status bar panels, by their keys "STATUS", "OP", "FLAGS", "MATCHES", "SCANNED", "PROGRESS".
enum class StatusPanel
{
    Status,
    Op,
    Flags,
    Matches,
    Scanned,
    Progress,
};

// The panel's key as the status bar knows it.
[[nodiscard]] const char* statusPanelKey(StatusPanel panel);

// Progress states of prgStatus, by their numeric values.
enum class ProgressState : int
{
    None = 0,
    Indeterminate = 1,
    Normal = 2,
    Paused = 8,
};

// The window's controls that the run enables, shows, captions or focuses, under their design names
// (a trailing digit is the list index of a control array: fraTextures0 is fraTextures(0)).
enum class RunControl
{
    fraTextures0,
    fraTextures1,
    fraSettings,
    cmdStart,
    cmdPause,
    cmdAdd0,
    cmdAdd1,
    cmdBrowseMirror,
    cmdBrowseOutput,
    prgStatus,
    imgNotFound0,
    imgNotFound1,
    picGIF,
    tmrAnim,
};

enum class MessageIcon
{
    Exclamation,
    Question,
};

enum class MessageButtons
{
    Ok,
    YesNo,
};

enum class MessageAnswer
{
    Ok,
    Yes,
    No,
};

// Colours as 0x00BBGGRR.
namespace RunColours {
inline constexpr uint32_t kMatchGreen = 0x00C800; // RGB(0, 200, 0)
inline constexpr uint32_t kFinishedGreen = 0x00B400; // RGB(0, 180, 0)
inline constexpr uint32_t kRed = 0x0000FF; // RGB(255, 0, 0)
inline constexpr uint32_t kBlue = 0xFF0000; // RGB(0, 0, 255)
} // namespace RunColours

// Everything the run asks of its window, and nothing more: the main window, the tests and the command-line
// tool each implement it. The run calls it in the order in which the user must see the effects.
//
// Re-entrancy: processEvents() and showMessage() may run any handler of the window, including the run's own
// cmdStart_Click (Stop) and cmdPause_Click. No other call may let events through.
class RunHost
{
public:
    virtual ~RunHost() = default;

    // Event loop and time.
    // Runs the pending window events once.
    virtual void processEvents() = 0;
    // Blocks for about ms milliseconds without running events.
    virtual void sleepMilliseconds(int ms) = 0;
    // The monotonic clock that pacing and the run's duration are measured on.
    [[nodiscard]] virtual std::chrono::steady_clock::time_point steadyNow() = 0;
    // The wall-clock time of day for report time stamps.
    [[nodiscard]] virtual QTime timeOfDay() = 0;

    // chkTurboMode is checked; read afresh wherever it matters, so it can change during a run.
    [[nodiscard]] virtual bool turboMode() = 0;

    // Clears picThumbnail(listIndex), draws the texture centred at its own size, writes lblImgSize and
    // lblImgTitle (with its tooltip) from the texture's size and the entry's text, and repaints the box.
    virtual void showThumbnail(int listIndex, const cPNG& texture, const QString& entryText) = 0;
    // Sets lblMatch's text colour (0x00BBGGRR), then its caption.
    virtual void setMatchLabel(const QString& text, uint32_t colour) = 0;

    virtual void setPanelText(StatusPanel panel, const QString& text) = 0;
    [[nodiscard]] virtual QString panelText(StatusPanel panel) = 0;

    // prgStatus. Values are in the bar's own int range; the run scales 64-bit counts into it.
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    [[nodiscard]] virtual int progressValue() = 0;
    [[nodiscard]] virtual int progressMaximum() = 0;
    // The bar's operation that takes the value and the maximum together (the taskbar progress on Windows).
    virtual void setProgressValueAndMaximum(int value, int maximum) = 0;
    virtual void setProgressState(ProgressState state) = 0;
    virtual void setProgressTooltip(const QString& text) = 0;

    // Adds text at the end of the report pane, as given (line ends included).
    virtual void appendReport(const QString& text) = 0;

    // A modal message box; returns the button pressed (No when a Yes/No box is closed otherwise).
    [[nodiscard]] virtual MessageAnswer showMessage(
        const QString& text, const QString& title, MessageIcon icon, MessageButtons buttons)
        = 0;

    virtual void setFocus(RunControl control) = 0;
    // For tmrAnim: start or stop the timer.
    virtual void setEnabled(RunControl control, bool enabled) = 0;
    virtual void setVisible(RunControl control, bool visible) = 0;
    virtual void setCaptionAndTooltip(RunControl control, const QString& caption, const QString& tooltip) = 0;
    // The control's tag text (cmdStart's holds its idle tooltip).
    [[nodiscard]] virtual QString tagText(RunControl control) = 0;

    // imgNotFound(0) takes imgTurbo's picture, imgTurbo takes imgNotFound(1)'s, imgNotFound(1) takes
    // imgNotFound(0)'s new one: the exchange done at the start and at the end of every run.
    virtual void exchangeTurboPictures() = 0;
    // RefreshTurboState: the turbo display on or off after chkTurboMode.
    virtual void refreshTurboState() = 0;
    // AnimStarted = false.
    virtual void clearAnimationStarted() = 0;
    // Inverts the window's caption once (call twice for one flash).
    virtual void flashWindow() = 0;
    // The screen-wide busy pointer on or off.
    virtual void setBusyPointer(bool busy) = 0;
};
