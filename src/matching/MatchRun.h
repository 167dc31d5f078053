#pragma once

#include "matching/FastRun.h"
#include "matching/RunEffects.h"
#include "matching/RunHost.h"
#include "matching/RunOptions.h"
#include "matching/RunOutcome.h"
#include "matching/RunState.h"
#include "platform/Surface.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class TextureList;
class cPNG;
class RunTimer;
namespace runs {
class RunJournal;
}

// The match run over the Source and Match lists: the Start button's dispatch, the checks and preparation,
// the loop, the finish, the abort and the common ending. It talks to its window only through RunHost and
// lets events through at the design's fixed points; handlers that fire there reach the run only through
// cmdStart_Click (Stop), cmdPause_Click and the state they read.
class MatchRun final
{
public:
    // The lists and the decoder belong to the window and must outlive the run. The decoder is the window's
    // single TextureDecoder; the run draws each texture into its own comparison surfaces right after
    // loading it, so a preview during a pause cannot change what the run compares.
    MatchRun(RunHost& host, TextureList& sourceList, TextureList& matchList, cPNG& decoder);
    ~MatchRun();
    MatchRun(const MatchRun&) = delete;
    MatchRun& operator=(const MatchRun&) = delete;

    // The Start button. Idle: checks, prepares and runs a whole run, returning how it ended once it has. While
    // a run is in progress, paused or not: asks whether to abort it. Clicks while a run is already ending
    // are ignored.
    RunOutcome cmdStart_Click(const RunOptions& options);

    // A confirmed Stop, asking nothing (a close of the window, an interrupt of the command line): the run
    // ends as aborted once the caller's event point returns. Does nothing outside a run or while it ends.
    void requestStop();

    // The Pause button: pauses a running run or resumes a paused one. Does nothing outside a run.
    void cmdPause_Click();

    // From the next run on, Source turns taken while Turbo Mode is checked go through the fast loop (every
    // file decoded once, pairs ruled out in bulk), with the same outcome as comparing pair by pair; turns
    // without Turbo Mode keep the paced loop. Without this call every turn compares pair by pair.
    void useFastRun(const FastRunOptions& options) { m_fastOptions = options; }

    [[nodiscard]] const RunState& state() const { return m_state; }
    // The journal of the last run that changed files (for its undo), empty when there is none.
    [[nodiscard]] std::string journalPath() const;

private:
    enum class LoopEnd
    {
        Finished,
        Aborted,
    };

    // Start: the checks (nothing changes until all pass; None when they do) and the running state.
    [[nodiscard]] RunRefusal startChecks(const RunOptions& options);
    // The mirror and output folders the options name, checked; false when one is refused.
    [[nodiscard]] bool checkFolders(const RunOptions& options, OperationFolders& folders);
    [[nodiscard]] bool validateFolder(const std::string& path, const std::string& caption, RunRefusal refusal);
    // Every check passed: the running state.
    void enterRun(const RunOptions& options, OperationFolders folders);
    // A run that changes files keeps a journal of its steps (made at its first step) in the runs folder, so
    // that it can be undone.
    void startJournal(OperationKind operation);
    void refuse(RunRefusal refusal, const std::string& text, const std::string& title);
    void prepareWindow();

    // The loop, in the small steps that every pair goes through.
    [[nodiscard]] LoopEnd runLoop();
    // One Source turn; false when the run must leave because of an abort.
    [[nodiscard]] bool sourceTurn(int32_t i);
    [[nodiscard]] bool loadSource(int32_t i);
    // One Match step; false when the run must leave.
    [[nodiscard]] bool matchStep(int32_t i, int32_t j);
    [[nodiscard]] bool loadMatchCandidate(int32_t j);
    [[nodiscard]] bool compareCandidate();
    void showVerdict(bool matched);
    // True, clearing the request, when an abort has been confirmed.
    [[nodiscard]] bool takeAbortRequest();

    // The ends of a run.
    void finish();
    void abortRun();
    void stopConfirmed();
    void commonEnding();

    [[nodiscard]] std::string stampedLine(const std::string& literalAndMessage);
    // The run is ending (aborted, or in its common ending): clicks on Start and Pause are ignored.
    [[nodiscard]] bool closing() const { return m_state.AbortRequested || m_ending; }

    RunHost& m_host;
    TextureList& m_sourceList;
    TextureList& m_matchList;
    cPNG& m_decoder;
    std::unique_ptr<RunTimer> m_timer;
    std::optional<FastRunOptions> m_fastOptions;
    std::unique_ptr<runs::RunJournal> m_journal;
    std::unique_ptr<FastRun> m_keptFastRun;

    RunState m_state;
    RunEffects m_effects;
    // The "FLAGS" text of the options the run started with.
    std::string m_flagsText;
    // The common ending is under way.
    bool m_ending = false;
    // What the click that started the run will return.
    RunOutcome m_outcome;
    // The run's own comparison surfaces: 0 the Source texture, 1 the Match candidate.
    std::array<Surface, 2> m_compare;
    // The files behind them, as their decodes opened them.
    ComparedFiles m_compared;
};
