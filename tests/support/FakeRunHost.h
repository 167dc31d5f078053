#pragma once

#include "matching/RunHost.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Test-only window for the run. It records every call as one line of callLog (in the order the run made
// them; processEvents and sleeps are counted, not logged), keeps what a window would show, answers message
// boxes from a script, and runs scheduled actions at the event points the run gives it. Its clock stands still
// except when the run sleeps, so no test waits for real time.
// The answer a scripted Yes/No box gives.
enum class MessageAnswer
{
    Yes,
    No,
};

class FakeRunHost final : public RunHost
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // An action that runs once, at the first processEvents where its condition holds.
    struct ScheduledAction
    {
        std::function<bool(const FakeRunHost&)> when;
        std::function<void()> action;
        bool done = false;
    };

    // --- scripting ---
    // Runs action at the first event point where when(host) is true; actions are tried in the order given.
    void at(std::function<bool(const FakeRunHost&)> when, std::function<void()> action);
    // Runs action at the event point number n (1-based count of processEvents calls).
    void atEvent(int64_t n, std::function<void()> action);
    // True when every scheduled action has run.
    [[nodiscard]] bool allActionsDone() const;

    // Answers of Yes/No boxes, taken in order; when none is left, defaultYesNo answers.
    std::deque<MessageAnswer> yesNoAnswers;
    MessageAnswer defaultYesNo = MessageAnswer::Yes;
    // Answers of replace questions, taken in order; when none is left, the Yes/No answers above answer.
    std::deque<ReplaceAnswer> replaceAnswers;
    // Called (after recording) whenever a message box opens, with its text; a modal box runs events too.
    std::function<void(const std::string&)> onMessage;

    // A run that never ends (a hold nobody releases) fails the test instead of hanging it: processEvents
    // throws once this many event points have passed.
    int64_t eventLimit = 1'000'000;

    bool turbo = false;
    // The time of day of the report's stamps, in seconds since midnight (12:34:56).
    std::chrono::seconds wallTime{12 * 3600 + 34 * 60 + 56};
    // The separators of the progress's numbers: the command line's, as the C locale has them.
    NumberFormat numbers;

    // --- what the run did ---
    std::vector<std::string> callLog;
    std::string report;
    bool explainFailures = false;
    int64_t eventCount = 0;
    int64_t sleptMs = 0;
    int64_t sleepCalls = 0;
    std::map<int, int64_t> sleepsOfMs; // how many sleeps of each length
    int64_t verdictCount = 0; // setMatchLabel calls
    int64_t thumbnailCount = 0;
    TimePoint now = TimePoint(std::chrono::hours(1000));

    std::map<StatusPanel, std::string> panels;
    RunProgress progressNow;
    // The bar's values in order: 0 at every start, then each progress shown.
    std::vector<int> barValues;
    // The "SCANNED" texts of the progress shown, in order.
    std::vector<std::string> scannedTexts;
    std::string matchLabel;
    uint32_t matchLabelColour = 0;
    // Whether the window shows a run going, and a paused one.
    bool running = false;
    bool paused = false;
    std::vector<std::string> messages; // "title|text" of every box shown

    // The lines of callLog that begin with prefix.
    [[nodiscard]] std::vector<std::string> callsStartingWith(std::string_view prefix) const;
    [[nodiscard]] std::string lastCall() const { return callLog.empty() ? std::string() : callLog.back(); }

    // --- RunHost ---
    void processEvents() override;
    void sleepMilliseconds(int ms) override;
    [[nodiscard]] TimePoint steadyNow() override { return now; }
    [[nodiscard]] std::chrono::seconds timeOfDay() override { return wallTime; }
    [[nodiscard]] NumberFormat numberFormat() override { return numbers; }
    [[nodiscard]] bool turboMode() override { return turbo; }
    void setPanelText(StatusPanel panel, const std::string& text) override;
    void appendReport(const std::string& text) override;
    // With explainFailures, gives the window's cause line; otherwise nothing, as the base does.
    [[nodiscard]] std::string explainFailure(const std::string& cause, const std::string& message) override;
    void showProgress(const RunProgress& progress) override;
    [[nodiscard]] bool ask(RunQuestion question, const std::string& text, const std::string& title) override;
    [[nodiscard]] ReplaceAnswer askReplace(const std::string& text, const std::string& title) override;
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
    void recordMessage(const std::string& text, const std::string& title, std::string_view kindAndAnswer);

    std::vector<ScheduledAction> m_actions;
};

// The refusal's name ("NoSourceTextures", ...).
[[nodiscard]] std::string runRefusalName(RunRefusal refusal);
