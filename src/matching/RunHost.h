#pragma once

#include "matching/NumberFormat.h"
#include "matching/RunOutcome.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class cPNG;
namespace runs {
class RunJournal;
}
struct OperationPlan;
enum class OperationOutcome;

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

// The answers to a Copy's question before it replaces a file; the "to All" ones stand for the rest of the run.
enum class ReplaceAnswer
{
    Yes,
    YesToAll,
    No,
    NoToAll,
};

// A Yes/No question the run asks.
enum class RunQuestion
{
    Abort, // the confirmation of a click on Stop
    Replace, // a Copy finds a file of the name in the output folder
};

// What the progress shows after a Match step: the bar's value (in the bar's own int range, the run scales
// its 64-bit counts into it), the "MATCHES" and "SCANNED" panels and the bar's tooltip.
struct RunProgress
{
    int value = 0;
    std::string matchesText;
    std::string scannedText;
    std::string tooltip;
    // What the time still needed is worked out from: pairs compared so far (a fast run's pairs settled before
    // its walk count too) and pairs not yet scanned.
    int64_t comparedPairs = 0;
    int64_t pairsLeft = 0;
};

// Colours as 0x00BBGGRR.
namespace RunColours {
inline constexpr uint32_t kMatchGreen = 0x00C800; // RGB(0, 200, 0)
inline constexpr uint32_t kFinishedGreen = 0x00B400; // RGB(0, 180, 0)
inline constexpr uint32_t kRed = 0x0000FF; // RGB(255, 0, 0)
inline constexpr uint32_t kBlue = 0xFF0000; // RGB(0, 0, 255)
} // namespace RunColours

// Everything the run asks of its window, in the run's own terms: the main window, the tests and the
// command-line tool each implement it. The run calls it in the order in which the user must see the effects.
// Every text is UTF-8.
// What only a window shows has an empty default, so a host without a window leaves it out.
//
// Re-entrancy: processEvents() and ask() may run any handler of the window, including the run's own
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
    // The wall-clock time of day for report time stamps, in seconds since midnight.
    [[nodiscard]] virtual std::chrono::seconds timeOfDay() = 0;
    // The separators of the numbers on the progress that depend on the locale.
    [[nodiscard]] virtual NumberFormat numberFormat() = 0;

    // chkTurboMode is checked; read afresh wherever it matters, so it can change during a run.
    [[nodiscard]] virtual bool turboMode() = 0;

    virtual void setPanelText(StatusPanel panel, const std::string& text) = 0;
    // Adds text at the end of the report pane, as given (line ends included).
    virtual void appendReport(const std::string& text) = 0;
    // A file operation of a match failed: message says why in full, cause in short words (empty when the
    // system named no cause of its own). Returns what goes into the report under the operation's error line
    // (CR LF included): nothing unless the host shows causes there.
    [[nodiscard]] virtual std::string explainFailure(const std::string& cause, const std::string& message)
    {
        (void)cause;
        (void)message;
        return {};
    }
    // Carries out the operation of a match as planned and appends its report block (ApplyOperation), its
    // steps recorded in journal when there is one; true when it succeeded. A host may do more around it, or
    // only show the plan (a dry run).
    [[nodiscard]] virtual OperationOutcome carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal);
    // The progress after a Match step.
    virtual void showProgress(const RunProgress& progress) = 0;
    // A modal Yes/No box with a question icon; true for Yes (No when the box is closed otherwise).
    [[nodiscard]] virtual bool ask(RunQuestion question, const std::string& text, const std::string& title) = 0;

    // What a window shows.
    // A start check refused the run: a message box with an exclamation icon and an OK button, then the focus
    // on the control that fixes it (the list's Add button, the folder's Browse button).
    virtual void showRefusal(RunRefusal /*refusal*/, const std::string& /*text*/, const std::string& /*title*/) { }
    // The texture in the thumbnail of list listIndex with its size and the entry's text.
    virtual void showThumbnail(int /*listIndex*/, const cPNG& /*texture*/, const std::string& /*entryText*/) { }
    // The entry whose turn it is in list listIndex (1-based position): the Source entry just loaded and marked,
    // the Match entry about to be compared.
    virtual void showTurn(int /*listIndex*/, int32_t /*position*/) { }
    // lblMatch: its text colour (0x00BBGGRR), then its caption.
    virtual void setMatchLabel(const std::string& /*text*/, uint32_t /*colour*/) { }
    // The run is about to begin: the progress bar at 0 of progressMaximum, shown, in its normal state; the
    // lists and the settings locked.
    virtual void showRunStarting(int /*progressMaximum*/) { }
    // The run has begun: Start reads "Stop", Pause is enabled, the turbo pictures are exchanged and the turbo
    // display refreshed, the animation runs.
    virtual void showRunStarted() { }
    // Pause's caption and the progress bar's state for a paused or a resumed run.
    virtual void showPaused(bool /*paused*/) { }
    // The run is ending: the progress bar hidden, in no state.
    virtual void showRunEnding() { }
    // Inverts the window's caption once (call twice for one flash).
    virtual void flashWindow() { }
    // The window given back: lists and settings unlocked, Start and Pause as when idle, the turbo pictures
    // exchanged back, the placeholders, the animation and its picture gone.
    virtual void showRunEnded() { }
    // What the run does differently for want of resources (fewer decoding threads when memory is short).
    virtual void noteResources(const std::string& /*text*/) { }
    // The screen-wide busy pointer on or off.
    virtual void setBusyPointer(bool /*busy*/) { }

    // A Copy's replace question: a box with Yes, Yes to All, No and No to All (by default the Yes/No box of
    // ask, which has no "to All").
    [[nodiscard]] virtual ReplaceAnswer askReplace(const std::string& text, const std::string& title)
    {
        return ask(RunQuestion::Replace, text, title) ? ReplaceAnswer::Yes : ReplaceAnswer::No;
    }
    // Whether a file kept by a No is a skip (the user chose it) rather than a failed operation (a host whose
    // No is a rule, not a choice).
    [[nodiscard]] virtual bool keptFilesAreSkips() const { return true; }
    // Whether the file may be replaced: the standing "to All" answer of this run, or else the user's answer.
    [[nodiscard]] bool confirmReplace(const std::string& text, const std::string& title);
    // A run begins: no "to All" answer stands.
    void forgetReplaceAnswers() { m_replaceAll.reset(); }

    // The run this host shows hands over its confirmed stop (MatchRun::requestStop) while it lives, so that
    // the host can stop it without a Stop click.
    void setStopHandler(std::function<void()> stop) { m_stop = std::move(stop); }

protected:
    // A stop that asks nothing; nothing happens outside a run. Call it only where events may run.
    void stopRun()
    {
        if (m_stop)
            m_stop();
    }

private:
    std::function<void()> m_stop;
    std::optional<bool> m_replaceAll;
};
