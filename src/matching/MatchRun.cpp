#include "matching/MatchRun.h"

#include "files/modFiles.h"
#include "lists/TextureList.h"
#include "matching/Clock.h"
#include "matching/ComparisonSurfaces.h"
#include "matching/DecodeMemoryGate.h"
#include "matching/ElapsedTimer.h"
#include "matching/Pacing.h"
#include "matching/ProgressText.h"
#include "matching/ReportLine.h"
#include "matching/ResetTextureStates.h"
#include "matching/TextureLoader.h"
#include "matching/modCompareImage.h"
#include "png/cPNG.h"
#include "runs/RunJournal.h"

#include <chrono>
#include <string>

namespace {

constexpr int32_t kOpeningWaitMs = 1000;
constexpr int32_t kComparisonWaitMs = 200;

// The elapsed-time measurement reads the host's clock, so a fake host's time is the run's time.
class HostClock final : public Clock
{
public:
    explicit HostClock(RunHost& host)
        : m_host(&host)
    { }

    [[nodiscard]] TimePoint now() const override { return m_host->steadyNow(); }
    void sleepFor(std::chrono::nanoseconds duration) override
    {
        m_host->sleepMilliseconds(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(duration).count()));
    }

private:
    RunHost* m_host;
};

class HostResetFeedback final : public ResetFeedback
{
public:
    explicit HostResetFeedback(RunHost& host)
        : m_host(host)
    { }

    void setStatusText(std::string_view text) override { m_host.setPanelText(StatusPanel::Status, std::string(text)); }
    void setBusyPointer(bool busy) override { m_host.setBusyPointer(busy); }
    void appendReport(std::string_view text) override { m_host.appendReport(std::string(text)); }

private:
    RunHost& m_host;
};

} // namespace

class RunTimer final
{
public:
    explicit RunTimer(RunHost& host)
        : clock(host)
        , timer(clock)
    { }

    HostClock clock;
    ElapsedTimer timer;
};

MatchRun::MatchRun(RunHost& host, TextureList& sourceList, TextureList& matchList, cPNG& decoder)
    : m_host(host)
    , m_sourceList(sourceList)
    , m_matchList(matchList)
    , m_decoder(decoder)
    , m_timer(std::make_unique<RunTimer>(host))
    , m_effects(host, sourceList, matchList, m_state)
{
    m_host.setStopHandler([this] { requestStop(); });
}

MatchRun::~MatchRun()
{
    m_host.setStopHandler(nullptr);
}

// --- Dispatch -------------------------------------------------------------------------------------------------

RunOutcome MatchRun::cmdStart_Click(const RunOptions& options)
{
    if (m_state.RunInProgress) {
        // Stop, paused or not. A run that is already ending (aborted but not yet unwound, or in its ending)
        // has nothing left to abort.
        if (!closing())
            abortRun();
        RunOutcome stop;
        stop.end = RunOutcome::End::StopClick;
        return stop;
    }

    m_outcome = RunOutcome();
    m_outcome.refusal = startChecks(options);
    if (m_outcome.refusal != RunRefusal::None)
        return m_outcome;
    prepareWindow();

    WaitMilliseconds(m_host, kOpeningWaitMs);
    if (!takeAbortRequest()) {
        m_timer->timer.StartTimer();
        if (runLoop() == LoopEnd::Finished)
            finish();
    }
    // An abort's ending zeroed the counters before the interrupted Match step finished on them.
    m_state.ErrorCount = 0;
    m_state.KeptCount = 0;
    m_state.MatchCount = 0;
    m_state.ScannedCount = 0;
    m_state.ComparedCount = 0;
    m_state.RunInProgress = false;
    return m_outcome;
}

void MatchRun::cmdPause_Click()
{
    if (!m_state.RunInProgress || closing())
        return;
    m_state.RunActive = !m_state.RunActive;
    m_host.showPaused(!m_state.RunActive);
}

// --- Start ----------------------------------------------------------------------------------------------------

void MatchRun::refuse(RunRefusal refusal, const std::string& text, const std::string& title)
{
    m_host.showRefusal(refusal, text, title);
    m_outcome.refusalMessage = text;
    m_outcome.refusal = refusal;
}

bool MatchRun::validateFolder(const std::string& path, const std::string& caption, RunRefusal refusal)
{
    if (modFiles::FolderExists(path))
        return true;
    refuse(refusal, "Please select a valid " + caption + " folder", "Invalid " + caption + " Folder");
    return false;
}

bool MatchRun::checkFolders(const RunOptions& options, OperationFolders& folders)
{
    if (options.applyMirrorChecked && options.applyMirrorEnabled) {
        if (!validateFolder(options.mirrorFolderText, "Mirror Textures", RunRefusal::InvalidMirrorFolder))
            return false;
        folders.mirrorFolder = options.mirrorFolderText;
    }
    switch (options.operation) {
    case OperationKind::Convert:
        if (!options.outputFolderText.empty()
            && !validateFolder(options.outputFolderText, "Output", RunRefusal::InvalidOutputFolder))
            return false;
        folders.outputFolder = options.outputFolderText;
        break;
    case OperationKind::Copy:
        // Checked even when empty, so a Copy never runs without a destination.
        if (!validateFolder(options.outputFolderText, "Output", RunRefusal::InvalidOutputFolder))
            return false;
        folders.outputFolder = options.outputFolderText;
        break;
    case OperationKind::Report:
    case OperationKind::Delete:
        break;
    }
    return true;
}

RunRefusal MatchRun::startChecks(const RunOptions& options)
{
    if (m_sourceList.EntryCount() == 0) {
        refuse(RunRefusal::NoSourceTextures, "Please add textures to attempt matching", "Textures missing");
        return m_outcome.refusal;
    }
    if (m_matchList.EntryCount() == 0) {
        refuse(RunRefusal::NoMatchTextures, "Please add textures to match against", "Textures missing");
        return m_outcome.refusal;
    }
    OperationFolders folders;
    if (!checkFolders(options, folders))
        return m_outcome.refusal;
    enterRun(options, std::move(folders));
    return RunRefusal::None;
}

void MatchRun::enterRun(const RunOptions& options, OperationFolders folders)
{
    // From here on the run is in progress and a click on Start is a Stop.
    m_state.RunInProgress = true;
    m_state.AbortRequested = false;
    m_state.Operation = options.operation;
    m_flagsText = options.flagsText;
    m_state.IgnoreStretch = options.ignoreStretch;
    m_state.Tolerance = options.tolerance;
    m_state.N = m_sourceList.EntryCount();
    m_state.M = m_matchList.EntryCount();
    m_state.TotalPairs = int64_t{m_state.N} * m_state.M;
    m_state.MirrorFolder = std::move(folders.mirrorFolder);
    m_state.OutputFolder = std::move(folders.outputFolder);
    // One spelling from here on: the folders as the files layer reaches them.
    m_state.MirrorPath = m_state.MirrorFolder.empty() ? std::string() : modFiles::ResolvedFolder(m_state.MirrorFolder);
    m_state.OutputPath = m_state.OutputFolder.empty() ? std::string() : modFiles::ResolvedFolder(m_state.OutputFolder);
    if (options.multipleMatchesEnabled)
        m_state.MultipleMatchesOn = options.multipleMatchesChecked;
    m_state.ErrorCount = 0;
    m_state.KeptCount = 0;
    m_state.MatchCount = 0;
    m_state.ScannedCount = 0;
    m_state.ComparedCount = 0;
    m_state.CurrentSourceEntry = 0;
    m_effects.forgetTurn();
    m_decoder.setLimits(DecodeMemoryGate::boundedByMemory(m_decoder.limits(), DecodeMemoryGate::processLimits()));
    m_host.forgetReplaceAnswers();
    startJournal(options.operation);
}

void MatchRun::startJournal(OperationKind operation)
{
    static constexpr const char* kNames[] = {"report", "convert", "copy", "delete"};
    m_effects.useJournal(nullptr);
    m_journal.reset();
    if (operation == OperationKind::Report)
        return;
    m_journal = std::make_unique<runs::RunJournal>(std::string(), kNames[static_cast<int>(operation)]);
    m_effects.useJournal(m_journal.get());
}

std::string MatchRun::journalPath() const
{
    return m_journal ? m_journal->path() : std::string();
}

void MatchRun::prepareWindow()
{
    m_host.showRunStarting(ProgressMaximum(m_state.TotalPairs));

    m_host.appendReport(stampedLine(std::string("] >> Starting operation: ") + operationName(m_state.Operation))
        + "\t   > Items to match: " + std::to_string(m_state.N) + kCrLf + "\t   > Items to scan: "
        + std::to_string(m_state.M) + kCrLf + "\t   > " + m_flagsText + kCrLf + std::string(48, '=') + kCrLf);

    if (m_state.StatesDirty) {
        HostResetFeedback feedback(m_host);
        ResetTextureStates(m_sourceList, m_matchList, feedback);
    } else {
        m_state.StatesDirty = true;
    }

    m_host.setPanelText(StatusPanel::Status, "Status: Matching textures...");
    // Set first: the animation that the window starts plays only while the run is active.
    m_state.RunActive = true;
    m_host.showRunStarted();
}

// --- The loop -------------------------------------------------------------------------------------------------

MatchRun::LoopEnd MatchRun::runLoop()
{
    if (m_fastOptions) {
        FastRunOptions fastOptions = *m_fastOptions;
        fastOptions.journal = m_journal.get();
        auto fast = std::make_unique<FastRun>(m_host, m_sourceList, m_matchList, m_state, fastOptions);
        const bool finished = fast->run([this](int32_t i) { return sourceTurn(i); });
        if (!m_fastOptions->releaseMemory)
            m_keptFastRun = std::move(fast); // goes with this run, or with the program
        return finished ? LoopEnd::Finished : LoopEnd::Aborted;
    }
    for (int32_t i = 1; i <= m_state.N; ++i) {
        if (!sourceTurn(i))
            return LoopEnd::Aborted;
    }
    return LoopEnd::Finished;
}

bool MatchRun::sourceTurn(int32_t i)
{
    const TextureEntry* source = m_sourceList.EntryAt(i);
    if (source == nullptr)
        return true; // the lists are locked during a run; nothing to do if one changed anyway
    if (source->ImageKey() == StateKey::Dir) {
        m_state.ScannedCount += m_state.M;
        return true;
    }

    if (loadSource(i)) {
        for (int32_t j = 1; j <= m_state.M; ++j) {
            if (!matchStep(i, j))
                return false;
            if (m_effects.turnMatches() > 0 && (m_effects.turnStopped() || !m_state.MultipleMatchesOn))
                break;
        }
    }
    m_effects.endTurn(i);
    return true;
}

bool MatchRun::loadSource(int32_t i)
{
    TextureEntry* source = m_sourceList.EntryAt(i);
    if (!LoadTextureFile(m_host, m_decoder, 0, *source, !m_host.turboMode())) {
        m_effects.openFailed(*source, m_decoder.lastError());
        return false;
    }
    m_state.CurrentSourceEntry = i;
    m_compared.source = m_decoder.lastFileStamp();
    ShowInCompareBox(m_decoder, m_compare[0]);
    source->setImageKey(StateKey::Next);
    m_host.showTurn(0, i);
    return true;
}

bool MatchRun::matchStep(int32_t i, int32_t j)
{
    if (takeAbortRequest())
        return false;
    if (!m_state.RunActive) {
        PauseWait(m_host, m_state);
        if (takeAbortRequest())
            return false;
    }

    const TextureEntry* candidate = m_matchList.EntryAt(j);
    const bool eligible
        = candidate != nullptr && candidate->ImageKey() != StateKey::Dir && candidate->ImageKey() != StateKey::Match;
    if (eligible)
        m_host.showTurn(1, j);
    if (eligible && loadMatchCandidate(j) && !m_compared.oneFile()) {
        const bool matched = compareCandidate();
        if (matched) {
            m_effects.recordMatch(i, j);
            // Entries are looked up again: the comparison let events through.
            (void)m_effects.carryOut(i, m_effects.planFor(i, j, m_compared));
        }
        showVerdict(matched);
        m_host.processEvents();
        if (!m_host.turboMode())
            WaitMilliseconds(m_host, kComparisonWaitMs);
    }

    if (takeAbortRequest())
        return false;
    ++m_state.ScannedCount;
    ++m_state.ComparedCount;
    m_effects.showProgress();
    return true;
}

bool MatchRun::loadMatchCandidate(int32_t j)
{
    TextureEntry* candidate = m_matchList.EntryAt(j);
    const bool loaded = LoadTextureFile(m_host, m_decoder, 1, *candidate, !m_host.turboMode());
    m_compared.match = m_decoder.lastFileStamp();
    if (loaded)
        return true;
    m_effects.openFailed(*candidate, m_decoder.lastError());
    return false;
}

bool MatchRun::compareCandidate()
{
    ShowInCompareBox(m_decoder, m_compare[1]);
    return CompareImage(
        m_compare[0], m_compare[1], m_state.Tolerance, m_state.IgnoreStretch, [this] { m_host.processEvents(); });
}

void MatchRun::showVerdict(bool matched)
{
    if (m_host.turboMode())
        return;
    const MatchVerdict verdict = verdictFor(matched);
    m_host.setMatchLabel(std::string(verdict.caption), verdict.colour);
}

bool MatchRun::takeAbortRequest()
{
    if (!m_state.AbortRequested)
        return false;
    m_state.AbortRequested = false;
    return true;
}

// --- The ends -------------------------------------------------------------------------------------------------

void MatchRun::finish()
{
    m_host.setPanelText(StatusPanel::Scanned, "Scanned: 100%");
    m_host.setPanelText(StatusPanel::Status, "Status: Process finished!");
    m_host.appendReport(stampedLine("] >> Process Finished in " + FormatElapsed(m_timer->timer.ReadElapsed()) + "!"));
    m_host.setMatchLabel("FINISHED!", RunColours::kFinishedGreen);
    m_outcome.end = RunOutcome::End::Finished;
    commonEnding();
}

void MatchRun::requestStop()
{
    if (m_state.RunInProgress && !closing())
        stopConfirmed();
}

void MatchRun::abortRun()
{
    const bool yes = m_host.ask(RunQuestion::Abort, "Are you sure you wish to abort the process?", "Abort?");
    // The box let events through: the run may have moved on to its end meanwhile.
    if (!yes || !m_state.RunInProgress || closing())
        return;
    stopConfirmed();
}

void MatchRun::stopConfirmed()
{
    m_host.setPanelText(StatusPanel::Status, "Status: Aborted!");
    m_host.appendReport(
        stampedLine("] >> [!] Process Aborted after " + FormatElapsed(m_timer->timer.ReadElapsed()) + "!"));
    m_state.AbortRequested = true;
    m_host.setMatchLabel("ABORTED!", RunColours::kRed);
    m_outcome.end = RunOutcome::End::Aborted;
    commonEnding();
}

void MatchRun::commonEnding()
{
    m_ending = true;
    if (m_journal)
        m_journal->close();

    // The kept files only when there were some: the summary is otherwise the design's three lines.
    const std::string kept
        = m_state.KeptCount > 0 ? "\t   > Files Kept: " + std::to_string(m_state.KeptCount) + kCrLf : std::string();
    m_host.appendReport("\t   > Textures Scanned: " + std::to_string(m_state.ScannedCount) + kCrLf
        + "\t   > Textures Matched: " + std::to_string(m_state.MatchCount) + kCrLf
        + "\t   > Errors: " + std::to_string(m_state.ErrorCount) + kCrLf + kept + std::string(96, '-') + kCrLf);
    m_outcome.scanned = m_state.ScannedCount;
    m_outcome.matches = m_state.MatchCount;
    m_outcome.errors = m_state.ErrorCount;
    m_outcome.kept = m_state.KeptCount;

    m_matchList.forEachEntry([](TextureEntry& entry) {
        if (entry.ImageKey() == StateKey::Img)
            entry.setImageKey(StateKey::Mismatch);
    });

    m_state.RunActive = false;
    m_host.showRunEnding();

    m_host.flashWindow();
    m_host.processEvents();
    m_host.flashWindow();

    m_state.MultipleMatchesOn = false;
    m_state.RunActive = false;
    m_host.showRunEnded();
    m_state.CurrentSourceEntry = 0;
    m_state.ErrorCount = 0;
    m_state.KeptCount = 0;
    m_state.MatchCount = 0;
    m_state.ScannedCount = 0;
    m_state.ComparedCount = 0;
    m_ending = false;
}

std::string MatchRun::stampedLine(const std::string& literalAndMessage)
{
    return ReportLine(m_host.timeOfDay(), literalAndMessage);
}
