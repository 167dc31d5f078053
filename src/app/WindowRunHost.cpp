#include "app/WindowRunHost.h"

#include "app/PictureBoxes.h"
#include "app/ReportPane.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/TooltipController.h"
#include "app/frmMain.h"
#include "matching/Clock.h"
#include "matching/ReportLine.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

// The run's texts are UTF-8.
QString fromRun(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

NumberFormat localeNumberFormat()
{
    const QLocale locale;
    return NumberFormat{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

WindowRunHost::WindowRunHost(frmMain& window)
    : m_window(window)
{ }

void WindowRunHost::processEvents()
{
    QCoreApplication::processEvents();
}

void WindowRunHost::sleepMilliseconds(int ms)
{
    if (m_clock)
        m_clock->sleepFor(std::chrono::milliseconds(std::max(0, ms)));
    else
        QThread::msleep(static_cast<unsigned long>(std::max(0, ms)));
}

std::chrono::steady_clock::time_point WindowRunHost::steadyNow()
{
    return m_clock ? m_clock->now() : std::chrono::steady_clock::now();
}

std::chrono::seconds WindowRunHost::timeOfDay()
{
    return m_timeOfDay.now();
}

bool WindowRunHost::turboMode()
{
    return m_window.chkTurboMode->isChecked();
}

void WindowRunHost::showThumbnail(int listIndex, const cPNG& texture, const std::string& entryText)
{
    m_window.showThumbnail(listIndex, texture, fromRun(entryText));
}

void WindowRunHost::setMatchLabel(const std::string& text, uint32_t colour)
{
    m_window.setMatchLabel(fromRun(text), colour);
}

void WindowRunHost::setPanelText(StatusPanel panel, const std::string& text)
{
    m_window.staStatus->setPanelText(panel, fromRun(text));
}

void WindowRunHost::appendReport(const std::string& text)
{
    m_window.appendReport(fromRun(text));
}

std::string WindowRunHost::explainFailure(const std::string& cause, const std::string& message)
{
    return FailureCauseLine(cause, message);
}

void WindowRunHost::showProgress(const RunProgress& progress)
{
    StateProgressBar* bar = m_window.prgStatus;
    bar->setValue(progress.value);
    bar->setValueAndMaximum(bar->value(), bar->maximum());
    m_window.staStatus->setPanelText(StatusPanel::Matches, fromRun(progress.matchesText));
    m_window.staStatus->setPanelText(StatusPanel::Scanned, fromRun(progress.scannedText));
    const QString left = m_estimate.remainingText(steadyNow(), bar->value(), bar->maximum());
    const QString tooltip = fromRun(progress.tooltip);
    m_window.m_tooltips->setToolTipText(bar, left.isEmpty() ? tooltip : tooltip + QLatin1Char('|') + left);
}

bool WindowRunHost::ask(RunQuestion /*question*/, const std::string& text, const std::string& title)
{
    return m_window.ask(fromRun(text), fromRun(title), PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

void WindowRunHost::showRefusal(RunRefusal refusal, const std::string& text, const std::string& title)
{
    (void)m_window.ask(fromRun(text), fromRun(title), PromptIcon::Exclamation, PromptButtons::Ok);
    QWidget* focus = nullptr;
    switch (refusal) {
    case RunRefusal::NoSourceTextures:
        focus = m_window.m_list[0].cmdAdd;
        break;
    case RunRefusal::NoMatchTextures:
        focus = m_window.m_list[1].cmdAdd;
        break;
    case RunRefusal::InvalidMirrorFolder:
        focus = m_window.cmdBrowseMirror;
        break;
    case RunRefusal::InvalidOutputFolder:
        focus = m_window.cmdBrowseOutput;
        break;
    case RunRefusal::None:
        break;
    }
    if (focus != nullptr)
        focus->setFocus(Qt::OtherFocusReason);
}

void WindowRunHost::setFramesEnabled(bool enabled)
{
    m_window.m_list[0].fraTextures->setEnabled(enabled);
    m_window.m_list[1].fraTextures->setEnabled(enabled);
    m_window.fraSettings->setEnabled(enabled);
}

void WindowRunHost::showRunStarting(int progressMaximum)
{
    StateProgressBar* bar = m_window.prgStatus;
    bar->setValue(0);
    bar->setMaximum(progressMaximum);
    bar->setVisible(true);
    bar->setState(StateProgressBar::State::Normal);
    bar->setValueAndMaximum(0, progressMaximum);
    // The estimate counts the time the run goes, pauses left out.
    m_estimate.reset();
    m_estimate.resume(steadyNow());
    setFramesEnabled(false);
}

void WindowRunHost::showRunStarted()
{
    m_window.cmdStart->setText(frmMain::withAccessKey(QStringLiteral("Stop")));
    m_window.cmdStart->setToolTip(QStringLiteral("Abort the operation"));
    m_window.cmdPause->setEnabled(true);
    exchangeTurboPictures();
    m_window.RefreshTurboState();
    m_window.tmrAnim->start();
}

void WindowRunHost::showPaused(bool paused)
{
    m_window.cmdPause->setText(frmMain::withAccessKey(paused ? QStringLiteral("Resume") : QStringLiteral("Pause")));
    m_window.cmdPause->setToolTip(
        paused ? QStringLiteral("Resume the operation.") : QStringLiteral("Pause the operation."));
    m_window.prgStatus->setState(paused ? StateProgressBar::State::Paused : StateProgressBar::State::Normal);
    if (paused)
        m_estimate.pause(steadyNow());
    else
        m_estimate.resume(steadyNow());
}

void WindowRunHost::showRunEnding()
{
    m_window.prgStatus->setVisible(false);
    m_window.prgStatus->setState(StateProgressBar::State::None);
    m_estimate.reset();
}

void WindowRunHost::showRunEnded()
{
    setFramesEnabled(true);
    m_window.cmdStart->setText(frmMain::withAccessKey(QStringLiteral("Start")));
    m_window.cmdStart->setToolTip(m_window.cmdStart->property("Tag").toString());
    m_window.cmdPause->setEnabled(false);
    // A run that ended while paused would otherwise leave the next run's Pause button reading "Resume".
    m_window.cmdPause->setText(frmMain::withAccessKey(QStringLiteral("Pause")));
    m_window.cmdPause->setToolTip(QStringLiteral("Pause the operation."));
    exchangeTurboPictures();
    m_window.m_list[0].imgNotFound->setVisible(false);
    m_window.m_list[1].imgNotFound->setVisible(false);
    m_window.AnimStarted = false;
    m_window.tmrAnim->stop();
    m_window.picGIF->setVisible(false);
}

void WindowRunHost::exchangeTurboPictures()
{
    QLabel* notFound0 = m_window.m_list[0].imgNotFound;
    QLabel* notFound1 = m_window.m_list[1].imgNotFound;
    QLabel* turbo = m_window.imgTurbo;
    notFound0->setPixmap(turbo->pixmap());
    turbo->setPixmap(notFound1->pixmap());
    notFound1->setPixmap(notFound0->pixmap());
}

void WindowRunHost::flashWindow()
{
    // One alert per inverted-and-back pair.
    m_flashInverted = !m_flashInverted;
    if (m_flashInverted)
        QApplication::alert(&m_window, 400);
}

void WindowRunHost::setBusyPointer(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
