// The model's life and the run's host: what the run shows, in the window's state.
#include "window/WindowModel.h"

#include "matching/Clock.h"
#include "matching/MatchRun.h"
#include "matching/ReportLine.h"

#include <algorithm>
#include <thread>

WindowModel::WindowModel(WindowView& view)
    : m_view(view)
    , m_run(std::make_unique<MatchRun>(*this, m_lists[0], m_lists[1], m_decoder))
{
    m_run->useFastRun({});
    for (TextureList& list : m_lists)
        list.addObserver(this);
}

WindowModel::~WindowModel()
{
    for (TextureList& list : m_lists)
        list.removeObserver(this);
}

const RunState& WindowModel::runState() const
{
    return m_run->state();
}

void WindowModel::setClock(Clock* clock)
{
    m_clock = clock;
    // The fast loop lets events through by real time, which a test clock does not follow: let them through
    // at every point instead, so that what a test does at an event point happens at a known place.
    FastRunOptions fast;
    fast.eventInterval = std::chrono::milliseconds(0);
    m_run->useFastRun(fast);
}

void WindowModel::processEvents()
{
    m_view.processEvents();
}

void WindowModel::sleepMilliseconds(int ms)
{
    const auto wait = std::chrono::milliseconds(std::max(0, ms));
    if (m_clock)
        m_clock->sleepFor(wait);
    else
        std::this_thread::sleep_for(wait);
}

std::chrono::steady_clock::time_point WindowModel::steadyNow()
{
    return m_clock ? m_clock->now() : std::chrono::steady_clock::now();
}

std::chrono::seconds WindowModel::timeOfDay()
{
    return m_timeOfDay.now();
}

void WindowModel::setPanelText(StatusPanel panel, const std::string& text)
{
    m_state.panel(panel) = PanelState{text, false};
    changed(Changed::Panels);
}

void WindowModel::appendReport(const std::string& text)
{
    m_view.appendReport(text);
}

std::string WindowModel::explainFailure(const std::string& cause, const std::string& message)
{
    m_lastFailure = message;
    return FailureCauseLine(cause, message);
}

void WindowModel::showProgress(const RunProgress& progress)
{
    m_state.progressValue = progress.value;
    m_state.panel(StatusPanel::Matches) = PanelState{progress.matchesText, false};
    m_state.panel(StatusPanel::Scanned) = PanelState{progress.scannedText, false};
    m_estimate.update(steadyNow(), progress.comparedPairs);
    const std::string left = m_estimate.remainingText(progress.pairsLeft);
    m_state.progressTooltip = left.empty() ? progress.tooltip : progress.tooltip + "|" + left;
    changed(Changed::Progress | Changed::Panels);
}

bool WindowModel::ask(RunQuestion /*question*/, const std::string& text, const std::string& title)
{
    return m_view.askYesNo(text, title);
}

ReplaceAnswer WindowModel::askReplace(const std::string& text, const std::string& title)
{
    return m_view.askReplace(text, title);
}

void WindowModel::showRefusal(RunRefusal refusal, const std::string& text, const std::string& title)
{
    m_view.tell(text, title);
    switch (refusal) {
    case RunRefusal::NoSourceTextures:
        m_view.focus(FocusTarget::SourceAdd);
        break;
    case RunRefusal::NoMatchTextures:
        m_view.focus(FocusTarget::MatchAdd);
        break;
    case RunRefusal::InvalidMirrorFolder:
        m_view.focus(FocusTarget::BrowseMirror);
        break;
    case RunRefusal::InvalidOutputFolder:
        m_view.focus(FocusTarget::BrowseOutput);
        break;
    case RunRefusal::None:
        break;
    }
}

void WindowModel::setMatchLabel(const std::string& text, uint32_t colour)
{
    m_state.matchText = text;
    m_state.matchColour = colour;
    changed(Changed::MatchLabel);
}

void WindowModel::setFramesEnabled(bool enabled)
{
    m_state.listFramesEnabled = {enabled, enabled};
    m_state.settingsEnabled = enabled;
    changed(Changed::Frames);
}

void WindowModel::showRunStarting(int progressMaximum)
{
    m_state.progressValue = 0;
    m_state.progressMaximum = progressMaximum;
    m_state.progressVisible = true;
    m_state.progressState = ProgressState::Normal;
    changed(Changed::Progress);
    m_runPairs.clear();
    m_runMoves.clear();
    // The estimate counts the time the run goes, pauses left out.
    m_estimate.reset();
    m_estimate.resume(steadyNow());
    // A new run's lists follow its turns, wherever the user left them.
    m_turn = {0, 0};
    for (ViewFollow& follow : m_listFollow)
        follow.restart();
    setFramesEnabled(false);
}

void WindowModel::showRunStarted()
{
    m_state.start.caption = "Stop";
    m_state.start.tooltip = "Abort the operation";
    m_state.pause.enabled = true;
    changed(Changed::Buttons);
    exchangeTurboPictures();
    RefreshTurboState();
    m_state.animationRunning = true;
    changed(Changed::Animation);
}

void WindowModel::showPaused(bool paused)
{
    m_state.pause.caption = paused ? "Resume" : "Pause";
    m_state.pause.tooltip = paused ? "Resume the operation." : "Pause the operation.";
    changed(Changed::Buttons);
    m_state.progressState = paused ? ProgressState::Paused : ProgressState::Normal;
    changed(Changed::Progress);
    if (paused)
        m_estimate.pause(steadyNow());
    else
        m_estimate.resume(steadyNow());
}

void WindowModel::showRunEnding()
{
    m_state.progressVisible = false;
    m_state.progressState = ProgressState::None;
    changed(Changed::Progress);
    m_estimate.reset();
}

void WindowModel::showRunEnded()
{
    setFramesEnabled(true);
    m_state.start.caption = "Start";
    m_state.start.tooltip = WindowState().start.tooltip;
    m_state.pause.enabled = false;
    // A run that ended while paused would otherwise leave the next run's Pause button reading "Resume".
    m_state.pause.caption = "Pause";
    m_state.pause.tooltip = "Pause the operation.";
    changed(Changed::Buttons);
    exchangeTurboPictures();
    m_state.sides[0].placeholderVisible = false;
    m_state.sides[1].placeholderVisible = false;
    changed(Changed::Comparison);
    m_animStarted = false;
    m_state.animationRunning = false;
    m_state.animationVisible = false;
    changed(Changed::Animation);
    followMoves(m_runMoves);
    m_runMoves.clear();
}

void WindowModel::exchangeTurboPictures()
{
    // imgNotFound(0) takes imgTurbo's picture, imgTurbo takes imgNotFound(1)'s, imgNotFound(1) takes
    // imgNotFound(0)'s new one.
    std::array<ComparisonSide, 2>& sides = m_state.sides;
    sides[0].placeholderPicture = m_state.turboPicture;
    m_state.turboPicture = sides[1].placeholderPicture;
    sides[1].placeholderPicture = sides[0].placeholderPicture;
    changed(Changed::Comparison);
}

void WindowModel::flashWindow()
{
    // One alert per inverted-and-back pair.
    m_flashInverted = !m_flashInverted;
    if (m_flashInverted)
        m_view.flash();
}

void WindowModel::setBusyPointer(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_view.setBusyPointer(busy);
}
