#pragma once

#include "app/ProgressEstimate.h"
#include "matching/RunHost.h"
#include "matching/TimeOfDay.h"

class Clock;
class frmMain;

// The separators of the default locale, as the window shows numbers.
[[nodiscard]] NumberFormat localeNumberFormat();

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
    [[nodiscard]] std::chrono::seconds timeOfDay() override;
    [[nodiscard]] NumberFormat numberFormat() override { return localeNumberFormat(); }
    [[nodiscard]] bool turboMode() override;
    void setPanelText(StatusPanel panel, const std::string& text) override;
    void appendReport(const std::string& text) override;
    [[nodiscard]] std::string explainFailure(const std::string& cause, const std::string& message) override;
    void showProgress(const RunProgress& progress) override;
    [[nodiscard]] bool ask(RunQuestion question, const std::string& text, const std::string& title) override;
    void showRefusal(RunRefusal refusal, const std::string& text, const std::string& title) override;
    void showThumbnail(int listIndex, const cPNG& texture, const std::string& entryText) override;
    void setMatchLabel(const std::string& text, uint32_t colour) override;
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
