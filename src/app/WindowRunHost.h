#pragma once

#include "app/ProgressEstimate.h"
#include "matching/RunHost.h"
#include "matching/TimeOfDay.h"

class Clock;
class frmMain;

// The run's interface to its window, on the widgets of frmMain under their design names.
class WindowRunHost final : public RunHost
{
public:
    explicit WindowRunHost(frmMain& window);

    // Test-only: the clock that waits and time stamps of the run's pacing run on (null: the real one).
    void setClock(Clock* clock) { m_clock = clock; }

    void processEvents() override;
    void sleepMilliseconds(int ms) override;
    [[nodiscard]] std::chrono::steady_clock::time_point steadyNow() override;
    [[nodiscard]] QTime timeOfDay() override;
    [[nodiscard]] bool turboMode() override;
    void setPanelText(StatusPanel panel, const QString& text) override;
    [[nodiscard]] QString panelText(StatusPanel panel) override;
    void appendReport(const QString& text) override;
    [[nodiscard]] QString explainFailure(const QString& cause, const QString& message) override;
    void showProgress(const RunProgress& progress) override;
    [[nodiscard]] bool ask(RunQuestion question, const QString& text, const QString& title) override;
    void showRefusal(RunRefusal refusal, const QString& text, const QString& title) override;
    void showThumbnail(int listIndex, const cPNG& texture, const QString& entryText) override;
    void setMatchLabel(const QString& text, uint32_t colour) override;
    void showRunStarting(int progressMaximum) override;
    void showRunStarted() override;
    void showPaused(bool paused) override;
    void showRunEnding() override;
    void flashWindow() override;
    void showRunEnded() override;
    void setBusyPointer(bool busy) override;

private:
    // The lists' and the settings' frames.
    void setFramesEnabled(bool enabled);
    // imgNotFound(0) takes imgTurbo's picture, imgTurbo takes imgNotFound(1)'s, imgNotFound(1) takes
    // imgNotFound(0)'s new one: the exchange done at the start and at the end of every run.
    void exchangeTurboPictures();

    frmMain& m_window;
    Clock* m_clock = nullptr;
    bool m_flashInverted = false;
    bool m_busy = false;
    TimeOfDay m_timeOfDay;
    ProgressEstimate m_estimate;
};
