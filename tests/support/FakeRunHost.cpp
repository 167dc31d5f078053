#include "support/FakeRunHost.h"

#include "matching/ReportLine.h"

#include "png/cPNG.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

std::string onOff(bool on)
{
    return on ? "1" : "0";
}

std::string hexColour(uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour));
    return text;
}

// CR LF as the two characters "\n", so that a call is one line.
std::string escaped(const std::string& text)
{
    std::string line;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text.compare(k, 2, kCrLf) == 0) {
            line += "\\n";
            ++k;
        } else {
            line += text[k];
        }
    }
    return line;
}

} // namespace

std::string runRefusalName(RunRefusal refusal)
{
    switch (refusal) {
    case RunRefusal::None:
        return "None";
    case RunRefusal::NoSourceTextures:
        return "NoSourceTextures";
    case RunRefusal::NoMatchTextures:
        return "NoMatchTextures";
    case RunRefusal::InvalidMirrorFolder:
        return "InvalidMirrorFolder";
    case RunRefusal::InvalidOutputFolder:
        return "InvalidOutputFolder";
    }
    return "?";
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

std::vector<std::string> FakeRunHost::callsStartingWith(std::string_view prefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : callLog) {
        if (line.starts_with(prefix))
            found.push_back(line);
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

void FakeRunHost::showThumbnail(int listIndex, const cPNG& texture, const std::string& entryText)
{
    ++thumbnailCount;
    callLog.push_back("thumbnail " + std::to_string(listIndex) + " " + std::to_string(texture.Width()) + "x"
        + std::to_string(texture.Height()) + " " + entryText);
}

void FakeRunHost::setMatchLabel(const std::string& text, uint32_t colour)
{
    ++verdictCount;
    matchLabel = text;
    matchLabelColour = colour;
    callLog.push_back("label " + text + " " + hexColour(colour));
}

void FakeRunHost::setPanelText(StatusPanel panel, const std::string& text)
{
    panels[panel] = text;
    callLog.push_back(std::string("panel ") + statusPanelKey(panel) + ": " + text);
}

void FakeRunHost::appendReport(const std::string& text)
{
    report += text;
    callLog.push_back("report " + escaped(text));
}

std::string FakeRunHost::explainFailure(const std::string& cause, const std::string& message)
{
    return explainFailures ? FailureCauseLine(cause, message) : std::string();
}

void FakeRunHost::showProgress(const RunProgress& progress)
{
    progressNow = progress;
    barValues.push_back(progress.value);
    scannedTexts.push_back(progress.scannedText);
    panels[StatusPanel::Matches] = progress.matchesText;
    panels[StatusPanel::Scanned] = progress.scannedText;
    callLog.push_back("progress " + std::to_string(progress.value) + " | " + progress.matchesText + " | "
        + progress.scannedText + " | " + progress.tooltip);
}

void FakeRunHost::recordMessage(const std::string& text, const std::string& title, std::string_view kindAndAnswer)
{
    messages.push_back(title + "|" + text);
    callLog.push_back("message " + title + ": " + escaped(text) + std::string(kindAndAnswer));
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
    recordMessage(text, title, answer == MessageAnswer::Yes ? " [question] -> Yes" : " [question] -> No");
    return answer == MessageAnswer::Yes;
}

ReplaceAnswer FakeRunHost::askReplace(const std::string& text, const std::string& title)
{
    if (replaceAnswers.empty())
        return RunHost::askReplace(text, title);
    const ReplaceAnswer answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    static const char* const kShown[] = {"Yes", "Yes to All", "No", "No to All"};
    recordMessage(text, title, std::string(" [question] -> ") + kShown[static_cast<int>(answer)]);
    return answer;
}

void FakeRunHost::showRefusal(RunRefusal refusal, const std::string& text, const std::string& title)
{
    recordMessage(text, title, " [exclamation] -> Ok");
    callLog.push_back("refused " + runRefusalName(refusal));
}

void FakeRunHost::showRunStarting(int progressMaximum)
{
    running = true;
    progressNow = RunProgress{};
    barValues.push_back(0);
    callLog.push_back("run starting " + std::to_string(progressMaximum));
}

void FakeRunHost::showRunStarted()
{
    callLog.push_back("run started");
}

void FakeRunHost::showPaused(bool on)
{
    paused = on;
    callLog.push_back("paused " + onOff(on));
}

void FakeRunHost::showRunEnding()
{
    callLog.push_back("run ending");
}

void FakeRunHost::showRunEnded()
{
    running = false;
    paused = false;
    callLog.push_back("run ended");
}

void FakeRunHost::flashWindow()
{
    callLog.push_back("flash");
}

void FakeRunHost::setBusyPointer(bool busy)
{
    callLog.push_back("busy " + onOff(busy));
}
