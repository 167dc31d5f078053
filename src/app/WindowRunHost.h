#pragma once

#include "matching/RunHost.h"
#include "matching/TimeOfDay.h"

class Clock;
class frmMain;
class QWidget;

// The run's interface to its window, on the widgets of frmMain.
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
    void showThumbnail(int listIndex, const cPNG& texture, const QString& entryText) override;
    void setMatchLabel(const QString& text, uint32_t colour) override;
    void setPanelText(StatusPanel panel, const QString& text) override;
    [[nodiscard]] QString panelText(StatusPanel panel) override;
    void setProgressValue(int value) override;
    void setProgressMaximum(int maximum) override;
    [[nodiscard]] int progressValue() override;
    [[nodiscard]] int progressMaximum() override;
    void setProgressValueAndMaximum(int value, int maximum) override;
    void setProgressState(ProgressState state) override;
    void setProgressTooltip(const QString& text) override;
    void appendReport(const QString& text) override;
    [[nodiscard]] MessageAnswer showMessage(
        const QString& text, const QString& title, MessageIcon icon, MessageButtons buttons) override;
    void setFocus(RunControl control) override;
    void setEnabled(RunControl control, bool enabled) override;
    void setVisible(RunControl control, bool visible) override;
    void setCaptionAndTooltip(RunControl control, const QString& caption, const QString& tooltip) override;
    [[nodiscard]] QString tagText(RunControl control) override;
    void exchangeTurboPictures() override;
    void refreshTurboState() override;
    void clearAnimationStarted() override;
    void flashWindow() override;
    void setBusyPointer(bool busy) override;

private:
    [[nodiscard]] QWidget* widget(RunControl control) const;

    frmMain& m_window;
    Clock* m_clock = nullptr;
    bool m_flashInverted = false;
    bool m_busy = false;
    TimeOfDay m_timeOfDay;
};
