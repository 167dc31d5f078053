// Runs one match through the main window as a user would: Shift+Add of a Source folder and of a Match folder
// (subfolders included), Turbo Mode checked, Start. Prints the time of each step, the run without its
// opening wait, the peak memory, and the longest time the window went without running its events. Usage: window_match
// SOURCE_FOLDER MATCH_FOLDER
#include "app/frmMain.h"
#include "dialogs/CommonDialogBackend.h"
#include "dialogs/Prompter.h"
#include "lists/TextureList.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

// The run's opening wait, which the command line skips.
constexpr double kOpeningWaitSeconds = 1.0;

double peakMebibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The open dialog answered with "<Entire Folder>" of each folder in turn.
class FolderDialogs final : public CommonDialogBackend
{
public:
    std::deque<std::string> folders;
    OpenOutcome runOpen(QWidget*, const OpenRequest&) override
    {
        if (folders.empty())
            return {};
        OpenOutcome outcome{true, folders.front(), {"<Entire Folder>"}};
        folders.pop_front();
        return outcome;
    }
    SaveOutcome runSave(QWidget*, const SaveRequest&) override { return {}; }
    std::string runFolder(QWidget*, const FolderRequest&) override { return {}; }
    int runProperties(QWidget*, const std::string&) override { return 42; }
};

// Every message box answered at once: OK, or Yes to a question.
class AnsweringPrompter final : public Prompter
{
public:
    PromptAnswer ask(QWidget*, const QString& text, const QString&, PromptIcon, PromptButtons buttons) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_match SOURCE_FOLDER MATCH_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    auto dialogs = std::make_unique<FolderDialogs>();
    dialogs->folders = {argv[1], argv[2]};
    frmMain window(std::move(dialogs), std::make_unique<AnsweringPrompter>());
    window.show();
    QApplication::processEvents();

    using Clock = std::chrono::steady_clock;
    const auto seconds
        = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    const auto start = Clock::now();
    for (const char* add : {"cmdAdd0", "cmdAdd1"})
        QTest::mouseClick(window.findChild<QPushButton*>(QString::fromLatin1(add)), Qt::LeftButton, Qt::ShiftModifier);
    QApplication::processEvents();
    const double adding = seconds(start);

    auto* turbo = window.findChild<QCheckBox*>(QStringLiteral("chkTurboMode"));
    if (!turbo->isChecked())
        QTest::mouseClick(turbo, Qt::LeftButton, {}, QPoint(8, turbo->height() / 2));
    if (!turbo->isChecked()) {
        std::fprintf(stderr, "Turbo Mode could not be checked\n");
        return 1;
    }
    // A timer that fires whenever the window gets to its events: the longest gap between two firings is how
    // long the window stood still.
    QTimer ticker;
    Clock::time_point runStart;
    Clock::time_point lastTick;
    double longestGapMs = 0;
    // QUILLON_BENCH_GAPS=MS names every gap longer than MS on standard error, with when it ended.
    const int reportGapsFrom = qEnvironmentVariableIntValue("QUILLON_BENCH_GAPS");
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const double gapMs = std::chrono::duration<double, std::milli>(now - lastTick).count();
        longestGapMs = std::max(longestGapMs, gapMs);
        if (reportGapsFrom > 0 && gapMs > reportGapsFrom)
            std::fprintf(stderr, "gap %.0f ms ending %.0f ms into the run\n", gapMs,
                std::chrono::duration<double, std::milli>(now - runStart).count());
        lastTick = now;
    });
    runStart = Clock::now();
    lastTick = runStart;
    ticker.start(5);
    // The run lives inside the click, as it does for the user.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdStart")), Qt::LeftButton);
    ticker.stop();
    QApplication::processEvents();
    const double run = seconds(runStart) - kOpeningWaitSeconds;
    const int32_t entries = window.textureList(0).EntryCount() + window.textureList(1).EntryCount();
    std::printf("window: entries %d adding-s %.2f run-s %.2f (opening wait of %.0f s not counted) total-s %.2f "
                "matched-lines %lld peak-MiB %.1f longest-event-gap-ms %.0f\n",
        entries, adding, run, kOpeningWaitSeconds, adding + run,
        static_cast<long long>(window.reportText().count(QStringLiteral("Successfully matched"))), peakMebibytes(),
        longestGapMs);
    // QUILLON_BENCH_HOLD_MS keeps the window up that long after the run, for a look at it.
    const int holdMs = qEnvironmentVariableIntValue("QUILLON_BENCH_HOLD_MS");
    if (holdMs > 0) {
        QTimer::singleShot(holdMs, &app, &QApplication::quit);
        QApplication::exec();
    }
    return 0;
}
