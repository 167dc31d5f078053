#include "app/WindowRunHost.h"

#include "app/PictureBoxes.h"
#include "app/ReportPane.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/frmMain.h"
#include "matching/Clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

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

QTime WindowRunHost::timeOfDay()
{
    return m_timeOfDay.now();
}

bool WindowRunHost::turboMode()
{
    return m_window.chkTurboMode->isChecked();
}

void WindowRunHost::showThumbnail(int listIndex, const cPNG& texture, const QString& entryText)
{
    m_window.showThumbnail(listIndex, texture, entryText);
}

void WindowRunHost::setMatchLabel(const QString& text, uint32_t colour)
{
    m_window.setMatchLabel(text, colour);
}

void WindowRunHost::setPanelText(StatusPanel panel, const QString& text)
{
    m_window.staStatus->setPanelText(panel, text);
}

QString WindowRunHost::panelText(StatusPanel panel)
{
    return m_window.staStatus->panelText(panel);
}

void WindowRunHost::setProgressValue(int value)
{
    m_window.prgStatus->setValue(value);
}

void WindowRunHost::setProgressMaximum(int maximum)
{
    m_window.prgStatus->setMaximum(maximum);
}

int WindowRunHost::progressValue()
{
    return m_window.prgStatus->value();
}

int WindowRunHost::progressMaximum()
{
    return m_window.prgStatus->maximum();
}

void WindowRunHost::setProgressValueAndMaximum(int value, int maximum)
{
    m_window.prgStatus->setValueAndMaximum(value, maximum);
}

void WindowRunHost::setProgressState(ProgressState state)
{
    m_window.prgStatus->setState(static_cast<StateProgressBar::State>(static_cast<int>(state)));
}

void WindowRunHost::setProgressTooltip(const QString& text)
{
    m_window.prgStatus->setToolTip(text);
}

void WindowRunHost::appendReport(const QString& text)
{
    m_window.appendReport(text);
}

MessageAnswer WindowRunHost::showMessage(
    const QString& text, const QString& title, MessageIcon icon, MessageButtons buttons)
{
    // A close during a run stops the run through its own abort path, without asking twice.
    if (m_window.m_silentAbort && buttons == MessageButtons::YesNo)
        return MessageAnswer::Yes;
    const PromptAnswer answer
        = m_window.ask(text, title, icon == MessageIcon::Question ? PromptIcon::Question : PromptIcon::Exclamation,
            buttons == MessageButtons::YesNo ? PromptButtons::YesNo : PromptButtons::Ok);
    switch (answer) {
    case PromptAnswer::Yes:
        return MessageAnswer::Yes;
    case PromptAnswer::No:
        return MessageAnswer::No;
    case PromptAnswer::Ok:
        break;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

QWidget* WindowRunHost::widget(RunControl control) const
{
    switch (control) {
    case RunControl::fraTextures0:
        return m_window.m_list[0].fraTextures;
    case RunControl::fraTextures1:
        return m_window.m_list[1].fraTextures;
    case RunControl::fraSettings:
        return m_window.fraSettings;
    case RunControl::cmdStart:
        return m_window.cmdStart;
    case RunControl::cmdPause:
        return m_window.cmdPause;
    case RunControl::cmdAdd0:
        return m_window.m_list[0].cmdAdd;
    case RunControl::cmdAdd1:
        return m_window.m_list[1].cmdAdd;
    case RunControl::cmdBrowseMirror:
        return m_window.cmdBrowseMirror;
    case RunControl::cmdBrowseOutput:
        return m_window.cmdBrowseOutput;
    case RunControl::prgStatus:
        return m_window.prgStatus;
    case RunControl::imgNotFound0:
        return m_window.m_list[0].imgNotFound;
    case RunControl::imgNotFound1:
        return m_window.m_list[1].imgNotFound;
    case RunControl::picGIF:
        return m_window.picGIF;
    case RunControl::tmrAnim:
        return nullptr;
    }
    return nullptr;
}

void WindowRunHost::setFocus(RunControl control)
{
    if (QWidget* w = widget(control))
        w->setFocus(Qt::OtherFocusReason);
}

void WindowRunHost::setEnabled(RunControl control, bool enabled)
{
    if (control == RunControl::tmrAnim) {
        if (enabled)
            m_window.tmrAnim->start();
        else
            m_window.tmrAnim->stop();
        return;
    }
    if (QWidget* w = widget(control))
        w->setEnabled(enabled);
}

void WindowRunHost::setVisible(RunControl control, bool visible)
{
    if (QWidget* w = widget(control))
        w->setVisible(visible);
}

void WindowRunHost::setCaptionAndTooltip(RunControl control, const QString& caption, const QString& tooltip)
{
    QWidget* w = widget(control);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(caption);
    if (w)
        w->setToolTip(tooltip);
}

QString WindowRunHost::tagText(RunControl control)
{
    QWidget* w = widget(control);
    return w ? w->property("Tag").toString() : QString();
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

void WindowRunHost::refreshTurboState()
{
    m_window.RefreshTurboState();
}

void WindowRunHost::clearAnimationStarted()
{
    m_window.AnimStarted = false;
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
