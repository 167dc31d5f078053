#include "support/FakeRunHost.h"

#include "png/cPNG.h"

#include <stdexcept>
#include <utility>

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString hexColour(uint32_t colour)
{
    return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0'));
}

QString escaped(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    return text;
}

} // namespace

QString runControlName(RunControl control)
{
    switch (control) {
    case RunControl::fraTextures0:
        return QStringLiteral("fraTextures0");
    case RunControl::fraTextures1:
        return QStringLiteral("fraTextures1");
    case RunControl::fraSettings:
        return QStringLiteral("fraSettings");
    case RunControl::cmdStart:
        return QStringLiteral("cmdStart");
    case RunControl::cmdPause:
        return QStringLiteral("cmdPause");
    case RunControl::cmdAdd0:
        return QStringLiteral("cmdAdd0");
    case RunControl::cmdAdd1:
        return QStringLiteral("cmdAdd1");
    case RunControl::cmdBrowseMirror:
        return QStringLiteral("cmdBrowseMirror");
    case RunControl::cmdBrowseOutput:
        return QStringLiteral("cmdBrowseOutput");
    case RunControl::prgStatus:
        return QStringLiteral("prgStatus");
    case RunControl::imgNotFound0:
        return QStringLiteral("imgNotFound0");
    case RunControl::imgNotFound1:
        return QStringLiteral("imgNotFound1");
    case RunControl::picGIF:
        return QStringLiteral("picGIF");
    case RunControl::tmrAnim:
        return QStringLiteral("tmrAnim");
    }
    return QStringLiteral("?");
}

void FakeRunHost::at(std::function<bool(const FakeRunHost&)> when, std::function<void()> action)
{
    m_actions.push_back({std::move(when), std::move(action), false});
}

void FakeRunHost::atEvent(int64_t n, std::function<void()> action)
{
    at([n](const FakeRunHost& host) { return host.eventCount == n; }, std::move(action));
}

bool FakeRunHost::allActionsDone() const
{
    for (const auto& scheduled : m_actions) {
        if (!scheduled.done)
            return false;
    }
    return true;
}

QStringList FakeRunHost::callsStartingWith(const QString& prefix) const
{
    QStringList found;
    for (const QString& line : callLog) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

void FakeRunHost::processEvents()
{
    if (++eventCount > eventLimit)
        throw std::runtime_error("the run is still letting events through after the test's event limit");
    // By index: an action may schedule more actions or let events through again.
    for (std::size_t k = 0; k < m_actions.size(); ++k) {
        if (m_actions[k].done || !m_actions[k].when(*this))
            continue;
        m_actions[k].done = true;
        auto action = m_actions[k].action;
        action();
    }
}

void FakeRunHost::sleepMilliseconds(int ms)
{
    ++sleepCalls;
    ++sleepsOfMs[ms];
    sleptMs += ms;
    now += std::chrono::milliseconds(ms);
}

void FakeRunHost::showThumbnail(int listIndex, const cPNG& texture, const QString& entryText)
{
    ++thumbnailCount;
    callLog.append(QStringLiteral("thumbnail %1 %2x%3 %4")
                       .arg(listIndex)
                       .arg(texture.Width())
                       .arg(texture.Height())
                       .arg(entryText));
}

void FakeRunHost::setMatchLabel(const QString& text, uint32_t colour)
{
    ++verdictCount;
    matchLabel = text;
    matchLabelColour = colour;
    callLog.append(QStringLiteral("label ") + text + QLatin1Char(' ') + hexColour(colour));
}

void FakeRunHost::setPanelText(StatusPanel panel, const QString& text)
{
    panels[panel] = text;
    callLog.append(QStringLiteral("panel ") + QLatin1String(statusPanelKey(panel)) + QStringLiteral(": ") + text);
}

QString FakeRunHost::panelText(StatusPanel panel)
{
    const auto found = panels.find(panel);
    if (found != panels.end())
        return found->second;
    return panel == StatusPanel::Flags ? QStringLiteral("Flags: IGNORE") : QString();
}

void FakeRunHost::setProgressValue(int value)
{
    progressValueNow = value;
    callLog.append(QStringLiteral("progress value %1").arg(value));
}

void FakeRunHost::setProgressMaximum(int maximum)
{
    progressMaximumNow = maximum;
    callLog.append(QStringLiteral("progress maximum %1").arg(maximum));
}

void FakeRunHost::setProgressValueAndMaximum(int value, int maximum)
{
    callLog.append(QStringLiteral("progress value-and-maximum %1 %2").arg(value).arg(maximum));
}

void FakeRunHost::setProgressState(ProgressState state)
{
    progressStateNow = state;
    callLog.append(QStringLiteral("progress state %1").arg(static_cast<int>(state)));
}

void FakeRunHost::setProgressTooltip(const QString& text)
{
    progressTooltipNow = text;
    callLog.append(QStringLiteral("progress tooltip ") + text);
}

void FakeRunHost::appendReport(const QString& text)
{
    report += text;
    callLog.append(QStringLiteral("report ") + escaped(text));
}

MessageAnswer FakeRunHost::showMessage(
    const QString& text, const QString& title, MessageIcon icon, MessageButtons buttons)
{
    messages.push_back(title + QLatin1Char('|') + text);
    MessageAnswer answer = MessageAnswer::Ok;
    if (buttons == MessageButtons::YesNo) {
        if (yesNoAnswers.empty()) {
            answer = defaultYesNo;
        } else {
            answer = yesNoAnswers.front();
            yesNoAnswers.pop_front();
        }
    }
    const QString answerText = answer == MessageAnswer::Ok ? QStringLiteral("Ok")
        : answer == MessageAnswer::Yes                     ? QStringLiteral("Yes")
                                                           : QStringLiteral("No");
    callLog.append(QStringLiteral("message ") + title + QStringLiteral(": ") + escaped(text) + QStringLiteral(" [")
        + (icon == MessageIcon::Question ? QStringLiteral("question") : QStringLiteral("exclamation"))
        + QStringLiteral("] -> ") + answerText);
    if (onMessage)
        onMessage(text);
    return answer;
}

void FakeRunHost::setFocus(RunControl control)
{
    callLog.append(QStringLiteral("focus ") + runControlName(control));
}

void FakeRunHost::setEnabled(RunControl control, bool on)
{
    enabled[control] = on;
    callLog.append(QStringLiteral("enabled ") + runControlName(control) + QLatin1Char(' ') + onOff(on));
}

void FakeRunHost::setVisible(RunControl control, bool on)
{
    visible[control] = on;
    callLog.append(QStringLiteral("visible ") + runControlName(control) + QLatin1Char(' ') + onOff(on));
}

void FakeRunHost::setCaptionAndTooltip(RunControl control, const QString& caption, const QString& tooltip)
{
    captions[control] = caption;
    tooltips[control] = tooltip;
    callLog.append(QStringLiteral("caption ") + runControlName(control) + QLatin1Char(' ') + caption
        + QStringLiteral(" | ") + tooltip);
}

QString FakeRunHost::tagText(RunControl control)
{
    return control == RunControl::cmdStart ? startTag : QString();
}

void FakeRunHost::exchangeTurboPictures()
{
    callLog.append(QStringLiteral("exchange turbo pictures"));
}

void FakeRunHost::refreshTurboState()
{
    callLog.append(QStringLiteral("refresh turbo state"));
}

void FakeRunHost::clearAnimationStarted()
{
    callLog.append(QStringLiteral("clear AnimStarted"));
}

void FakeRunHost::flashWindow()
{
    callLog.append(QStringLiteral("flash"));
}

void FakeRunHost::setBusyPointer(bool busy)
{
    callLog.append(QStringLiteral("busy ") + onOff(busy));
}
