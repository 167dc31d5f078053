#pragma once

#include "lists/TextureList.h"
#include "lists/TextureListObserver.h"
#include "matching/ComparisonSurfaces.h"
#include "matching/RunHost.h"
#include "matching/RunOutcome.h"
#include "matching/RunState.h"
#include "matching/TimeOfDay.h"
#include "png/cPNG.h"
#include "window/ProgressEstimate.h"
#include "window/RunSettings.h"
#include "window/TrashedEntries.h"
#include "window/ViewFollow.h"
#include "window/WindowState.h"
#include "window/WindowView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Clock;
class MatchRun;
class TextureEntry;

// The main window without its toolkit: the lists, the run and the state of every control, changed by the
// design's handlers (the commands below) and by the run, which the model hosts. After every change it hands
// the state to its view.
class WindowModel final : public RunHost, private TextureListObserver
{
public:
    // One name to add, as the open dialog gives it: a folder and a name in it (empty: the folder itself).
    struct AddItem
    {
        std::string folder;
        std::string name;
    };

    explicit WindowModel(WindowView& view);
    ~WindowModel() override;
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    [[nodiscard]] const WindowState& state() const { return m_state; }
    [[nodiscard]] TextureList& textureList(int index) { return m_lists[index == 0 ? 0 : 1]; }
    [[nodiscard]] const RunState& runState() const;
    [[nodiscard]] const ComparisonSurfaces& compareSurfaces() const { return m_compare; }
    [[nodiscard]] int animTick() const { return m_animTick; }
    [[nodiscard]] bool animStarted() const { return m_animStarted; }
    [[nodiscard]] bool adding() const { return m_addingDepth > 0; }
    // Shift alone was held when the Add button was pressed: the addition searches subfolders.
    [[nodiscard]] bool searchSubfolders() const { return m_searchSubfolders; }
    // Whether list index takes additions and removals now (drops, the Delete key).
    [[nodiscard]] bool listChangeable(int index) const;
    // A close waits for a run or an addition to unwind.
    [[nodiscard]] bool closeWaiting() const { return m_closeWaiting; }
    // The settings as a Start click would hand them to the run.
    [[nodiscard]] RunSettings settings() const;
    // Test-only: the run paces itself on this clock instead of the real one, and its fast loop lets events
    // through at every point.
    void setClock(Clock* clock);

    // The design's handlers.
    void optOperation_Click(int index);
    void chkApplyMirror_Click(bool checked);
    void chkMultipleTextures_Click(bool checked);
    void chkIgnoreStretch_Click(bool checked);
    void chkTurboMode_Click(bool checked);
    void sldTolerance_Change(int value);
    // The user typed in the box: its text, as native bytes.
    void txtMirror_Change(std::string folder);
    void txtOutput_Change(std::string folder);
    void cmdBrowseMirror_Click();
    void cmdBrowseOutput_Click();
    RunOutcome cmdStart_Click();
    void cmdPause_Click();
    void cmdReportToggle_Click();
    void cmdPairView_Click();
    void tmrAnim_Timer();
    // An entry of a list was clicked or selected: its preview (the lists raise it themselves).
    void tvwTextures_NodeClick(int index, TextureEntry* node);
    // The mouse went down on an Add button with these keys held, or up again.
    void cmdAdd_MouseDown(bool shift, bool control, bool alt);
    void cmdAdd_MouseUp();
    // Adds what the open dialog gave: names of folder, or the folder itself when names is empty.
    void cmdAdd_Chosen(int index, const std::string& folder, const std::vector<std::string>& names);
    // Adds the items to list index (Add, a drop); subfolders: Shift was held.
    void addTextures(int index, const std::vector<AddItem>& items, bool selectionOfNames, bool subfolders);
    // Native paths dropped on list index: folders as "<Entire Folder>", files by name.
    void tvwTextures_PathsDropped(int index, const std::vector<std::string>& paths, bool subfolders);
    void cmdRemove_Click(int index);
    void tvwTextures_DeleteKey(int index);
    void cmdClear_Click(int index);
    // The user scrolled list index, which now shows the entries at positions firstShown..lastShown (1-based;
    // 0 for none): during a paced run the list follows the entry whose turn it is while that is in view.
    void tvwTextures_Scrolled(int index, int32_t firstShown, int32_t lastShown);

    // Closing. What a close of the window does: Close now, Stay open (the user said No), or Wait for the run
    // or the addition under way to unwind (the view hides, calls stopForClose, and ends once closeFinishes()).
    enum class CloseAnswer
    {
        Close,
        Stay,
        Wait,
    };
    [[nodiscard]] CloseAnswer Form_Unload();
    // A close that asks nothing (a stop signal): Close when nothing is under way, else Wait.
    [[nodiscard]] CloseAnswer endOnRequest();
    // A waiting close may end now; true once (the view ends the program then).
    [[nodiscard]] bool closeFinishes();
    // Stops the run or the addition under way, asking nothing, for a close that waits.
    void stopForClose();
    // Undo Last Run: after asking, takes back the last run that changed files and is not undone yet (this
    // window's or another program's), from its journal; what it did goes into the report.
    void mnuUndoLastRun_Click();

    // A pair of the last run as the report's menu saves it: its two files, what was done and why it failed.
    struct RunPair
    {
        std::string source;
        std::string match;
        std::string done; // "reported", "renamed", "copied and renamed", "copied", "deleted", "kept" or "failed"
        std::string cause; // the failure's message; empty when it did not fail
    };
    [[nodiscard]] const std::vector<RunPair>& runPairs() const { return m_runPairs; }
    // The pairs as CSV: a header record, then one record per pair (CR LF line ends).
    [[nodiscard]] std::string runPairsCsv() const;

    // RunHost.
    void processEvents() override;
    void sleepMilliseconds(int ms) override;
    [[nodiscard]] std::chrono::steady_clock::time_point steadyNow() override;
    [[nodiscard]] std::chrono::seconds timeOfDay() override;
    [[nodiscard]] NumberFormat numberFormat() override { return m_view.numberFormat(); }
    [[nodiscard]] bool turboMode() override { return m_state.turboMode; }
    void setPanelText(StatusPanel panel, const std::string& text) override;
    void appendReport(const std::string& text) override;
    [[nodiscard]] std::string explainFailure(const std::string& cause, const std::string& message) override;
    [[nodiscard]] OperationOutcome carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal) override;
    [[nodiscard]] ReplaceAnswer askReplace(const std::string& text, const std::string& title) override;
    void showProgress(const RunProgress& progress) override;
    [[nodiscard]] bool ask(RunQuestion question, const std::string& text, const std::string& title) override;
    void showRefusal(RunRefusal refusal, const std::string& text, const std::string& title) override;
    void showThumbnail(int listIndex, const cPNG& texture, const std::string& entryText) override;
    void setMatchLabel(const std::string& text, uint32_t colour) override;
    void showTurn(int listIndex, int32_t position) override;
    void showRunStarting(int progressMaximum) override;
    void showRunStarted() override;
    void showPaused(bool paused) override;
    void showRunEnding() override;
    void flashWindow() override;
    void showRunEnded() override;
    void setBusyPointer(bool busy) override;

private:
    friend struct ModelAddFeedback;

    void nodeClicked(int listIndex, TextureEntry& entry) override { tvwTextures_NodeClick(listIndex, &entry); }
    void changed(Changed parts) { m_view.apply(m_state, parts); }
    void setStatusText(const std::string& text) { setPanelText(StatusPanel::Status, text); }
    void RefreshReadyState();
    void RefreshTurboState();
    void RefreshFlagsPanel();
    // The folder dialog fills folder, unless cancelled.
    void browseInto(std::string& folder, const std::string& title);
    void showRunErrors(const RunOutcome& outcome);
    [[nodiscard]] bool LoadTextureFile(int listIndex, TextureEntry& entry, bool showThumbnailToo);
    void ClearPreview(int side);
    void CompareLoadedTextures();
    void setPlaceholderVisible(int side, bool visible);
    // The list lost entries (Remove, Clear): its count caption, and when nothing stays selected the preview
    // and its placeholder go.
    void listShrank(int index, bool previewGone);
    void setFramesEnabled(bool enabled);
    void exchangeTurboPictures();
    // Whether removing that many entries may go ahead: more than a few hundred ask first.
    [[nodiscard]] bool mayRemove(int32_t entries, const std::string& title);
    // The lists' entries follow the files moved from the first path to the second (an empty second: to the
    // trash; an empty first: back from it): the renames and trashes of a run, the moves of an undo.
    void followMoves(const std::vector<std::pair<std::string, std::string>>& moves);

    WindowView& m_view;
    std::array<TextureList, 2> m_lists{TextureList(0), TextureList(1)};
    cPNG m_decoder;
    ComparisonSurfaces m_compare;
    std::unique_ptr<MatchRun> m_run;
    WindowState m_state;
    ProgressEstimate m_estimate;
    TimeOfDay m_timeOfDay;
    Clock* m_clock = nullptr;
    int m_animTick = 0;
    bool m_animStarted = false;
    bool m_flashInverted = false;
    bool m_busy = false;
    int m_addingDepth = 0;
    bool m_searchSubfolders = false;
    bool m_closeWaiting = false;
    std::vector<RunPair> m_runPairs;
    // Per list: the position of the entry whose turn it is in the run (0 before the first), and whether the
    // list keeps it in view.
    std::array<int32_t, 2> m_turn{0, 0};
    std::array<ViewFollow, 2> m_listFollow;
    // The files the run renamed (to their new path) or trashed (to nothing), for the lists to follow at its end.
    std::vector<std::pair<std::string, std::string>> m_runMoves;
    // Per list: the entries whose files went to the trash, for an undo that brings the files back.
    std::array<TrashedEntries, 2> m_trashedEntries;
    // The message of the last failure the run explained (the cause of a pair's failure).
    std::string m_lastFailure;
};
