#include "support/FakeRunHost.h"

#include "matching/ReportLine.h"

#include "png/cPNG.h"

#include <QLocale>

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

QString fromRun(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString escaped(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    return text;
}

} // namespace

QString runRefusalName(RunRefusal refusal)
{
    switch (refusal) {
    case RunRefusal::None:
        return QStringLiteral("None");
    case RunRefusal::NoSourceTextures:
        return QStringLiteral("NoSourceTextures");
    case RunRefusal::NoMatchTextures:
        return QStringLiteral("NoMatchTextures");
    case RunRefusal::InvalidMirrorFolder:
        return QStringLiteral("InvalidMirrorFolder");
    case RunRefusal::InvalidOutputFolder:
        return QStringLiteral("InvalidOutputFolder");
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

std::chrono::seconds FakeRunHost::timeOfDay()
{
    return std::chrono::seconds(wallTime.isValid() ? wallTime.msecsSinceStartOfDay() / 1000 : -1);
}

NumberFormat FakeRunHost::numberFormat()
{
    const QLocale locale;
    return NumberFormat{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

void FakeRunHost::showThumbnail(int listIndex, const cPNG& texture, const std::string& entryText)
{
    ++thumbnailCount;
    callLog.append(QStringLiteral("thumbnail %1 %2x%3 %4")
                       .arg(listIndex)
                       .arg(texture.Width())
                       .arg(texture.Height())
                       .arg(fromRun(entryText)));
}

void FakeRunHost::setMatchLabel(const std::string& utf8, uint32_t colour)
{
    const QString text = fromRun(utf8);
    ++verdictCount;
    matchLabel = text;
    matchLabelColour = colour;
    callLog.append(QStringLiteral("label ") + text + QLatin1Char(' ') + hexColour(colour));
}

void FakeRunHost::setPanelText(StatusPanel panel, const std::string& utf8)
{
    const QString text = fromRun(utf8);
    panels[panel] = text;
    callLog.append(QStringLiteral("panel ") + QLatin1String(statusPanelKey(panel)) + QStringLiteral(": ") + text);
}

std::string FakeRunHost::panelText(StatusPanel panel)
{
    const auto found = panels.find(panel);
    if (found != panels.end())
        return found->second.toStdString();
    return panel == StatusPanel::Flags ? "Flags: IGNORE" : "";
}

void FakeRunHost::appendReport(const std::string& utf8)
{
    const QString text = fromRun(utf8);
    report += text;
    callLog.append(QStringLiteral("report ") + escaped(text));
}

std::string FakeRunHost::explainFailure(const std::string& cause, const std::string& message)
{
    return explainFailures ? FailureCauseLine(cause, message) : std::string();
}

void FakeRunHost::showProgress(const RunProgress& shown)
{
    const Progress progress{
        shown.value, fromRun(shown.matchesText), fromRun(shown.scannedText), fromRun(shown.tooltip)};
    progressNow = progress;
    barValues.push_back(progress.value);
    scannedTexts.append(progress.scannedText);
    panels[StatusPanel::Matches] = progress.matchesText;
    panels[StatusPanel::Scanned] = progress.scannedText;
    callLog.append(QStringLiteral("progress %1 | ").arg(progress.value) + progress.matchesText + QStringLiteral(" | ")
        + progress.scannedText + QStringLiteral(" | ") + progress.tooltip);
}

void FakeRunHost::recordMessage(const QString& text, const QString& title, const QString& kindAndAnswer)
{
    messages.push_back(title + QLatin1Char('|') + text);
    callLog.append(QStringLiteral("message ") + title + QStringLiteral(": ") + escaped(text) + kindAndAnswer);
    if (onMessage)
        onMessage(text);
}

bool FakeRunHost::ask(RunQuestion /*question*/, const std::string& text, const std::string& title)
{
    MessageAnswer answer = defaultYesNo;
    if (!yesNoAnswers.empty()) {
        answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
    }
    recordMessage(fromRun(text), fromRun(title),
        answer == MessageAnswer::Yes ? QStringLiteral(" [question] -> Yes") : QStringLiteral(" [question] -> No"));
    return answer == MessageAnswer::Yes;
}

void FakeRunHost::showRefusal(RunRefusal refusal, const std::string& text, const std::string& title)
{
    recordMessage(fromRun(text), fromRun(title), QStringLiteral(" [exclamation] -> Ok"));
    callLog.append(QStringLiteral("refused ") + runRefusalName(refusal));
}

void FakeRunHost::showRunStarting(int progressMaximum)
{
    running = true;
    progressNow = Progress{};
    barValues.push_back(0);
    callLog.append(QStringLiteral("run starting %1").arg(progressMaximum));
}

void FakeRunHost::showRunStarted()
{
    callLog.append(QStringLiteral("run started"));
}

void FakeRunHost::showPaused(bool on)
{
    paused = on;
    callLog.append(QStringLiteral("paused ") + onOff(on));
}

void FakeRunHost::showRunEnding()
{
    callLog.append(QStringLiteral("run ending"));
}

void FakeRunHost::showRunEnded()
{
    running = false;
    paused = false;
    callLog.append(QStringLiteral("run ended"));
}

void FakeRunHost::flashWindow()
{
    callLog.append(QStringLiteral("flash"));
}

void FakeRunHost::setBusyPointer(bool busy)
{
    callLog.append(QStringLiteral("busy ") + onOff(busy));
}
