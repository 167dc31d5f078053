#include "WindowFixture.h"

#include "app/StateProgressBar.h"
#include "app/TextureTreeModel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeView>

namespace {

// Steps run one after the other from a zero-interval timer, so they act from inside the run's event
// processing. A step returns false while its moment has not come.
class Script
{
public:
    explicit Script(std::vector<std::function<bool()>> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { tick(); });
        m_timer.start();
    }
    [[nodiscard]] std::size_t done() const { return m_next; }

private:
    void tick()
    {
        if (m_inStep || m_next >= m_steps.size())
            return;
        m_inStep = true;
        if (m_steps[m_next]())
            ++m_next;
        m_inStep = false;
    }

    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
    bool m_inStep = false;
    QTimer m_timer;
};

class RunTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_dir.write(QStringLiteral("src/a.png"), solidPng(4, 4, 200, 0, 0));
        m_dir.write(QStringLiteral("src/b.png"), solidPng(4, 4, 0, 0, 200));
        m_dir.write(QStringLiteral("dst/x.png"), solidPng(4, 4, 0, 0, 200));
        m_dir.write(QStringLiteral("dst/y.png"), solidPng(4, 4, 0, 200, 0));
        addFiles(0, m_dir.filePath(QStringLiteral("src")), {"a.png", "b.png"});
        addFiles(1, m_dir.filePath(QStringLiteral("dst")), {"x.png", "y.png"});
        m_placeholder = m_window->placeholderPictureKey(0);
        m_turbo = m_window->turboPictureKey();
    }
    const RunState& state() const { return m_window->runState(); }
    StateProgressBar* progress() const { return child<StateProgressBar>(QStringLiteral("prgStatus")); }
    void clickEntry(int i, int position)
    {
        auto* tree = child<QTreeView>(QStringLiteral("tvwTextures") + QString::number(i));
        auto* model = static_cast<TextureTreeModel*>(tree->model());
        const QModelIndex index = model->indexOf(list(i).EntryAt(position));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    void animTick() { QMetaObject::invokeMethod(timer("tmrAnim"), "timeout"); }

    // The window given back after a run.
    void expectIdleAgain()
    {
        EXPECT_FALSE(state().RunActive);
        EXPECT_FALSE(state().RunInProgress);
        EXPECT_EQ(caption(QStringLiteral("cmdStart")), QStringLiteral("Start"));
        EXPECT_EQ(button(QStringLiteral("cmdStart"))->toolTip(),
            QStringLiteral("Start Matching Textures! *fingers crossed*"));
        EXPECT_EQ(caption(QStringLiteral("cmdPause")), QStringLiteral("Pause"));
        EXPECT_FALSE(button(QStringLiteral("cmdPause"))->isEnabled());
        for (const char* frame : {"fraTextures0", "fraTextures1", "fraSettings"})
            EXPECT_TRUE(child(QString::fromLatin1(frame))->isEnabled()) << frame;
        EXPECT_TRUE(progress()->isHidden());
        EXPECT_EQ(progress()->state(), StateProgressBar::State::None);
        EXPECT_TRUE(child(QStringLiteral("imgNotFound0"))->isHidden());
        EXPECT_TRUE(child(QStringLiteral("imgNotFound1"))->isHidden());
        EXPECT_TRUE(child(QStringLiteral("picGIF"))->isHidden());
        EXPECT_FALSE(timer("tmrAnim")->isActive());
        EXPECT_FALSE(m_window->animStarted());
        EXPECT_EQ(m_window->turboPictureKey(), m_turbo);
        EXPECT_EQ(m_window->placeholderPictureKey(0), m_placeholder);
        EXPECT_EQ(m_window->placeholderPictureKey(1), m_placeholder);
    }

    qint64 m_placeholder = 0;
    qint64 m_turbo = 0;
};

TEST_F(RunTest, TurboRunMatchesEveryPairAndGivesTheWindowBack)
{
    clickBox(QStringLiteral("chkTurboMode"));
    bool sawRunning = false;
    Script script({[&]() {
        if (!state().RunActive)
            return false;
        sawRunning = true;
        EXPECT_EQ(caption(QStringLiteral("cmdStart")), QStringLiteral("Stop"));
        EXPECT_EQ(button(QStringLiteral("cmdStart"))->toolTip(), QStringLiteral("Abort the operation"));
        EXPECT_TRUE(button(QStringLiteral("cmdPause"))->isEnabled());
        EXPECT_FALSE(child(QStringLiteral("fraTextures0"))->isEnabled());
        EXPECT_FALSE(child(QStringLiteral("fraSettings"))->isEnabled());
        EXPECT_TRUE(child(QStringLiteral("chkTurboMode"))->isEnabled());
        EXPECT_TRUE(child(QStringLiteral("tvwTextures0"))->isEnabled());
        EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("-=TURBO=-"));
        EXPECT_EQ(matchColour(), QColor(127, 127, 127));
        EXPECT_FALSE(child(QStringLiteral("imgNotFound0"))->isHidden());
        EXPECT_EQ(m_window->placeholderPictureKey(0), m_turbo);
        EXPECT_EQ(m_window->placeholderPictureKey(1), m_turbo);
        EXPECT_EQ(timer("tmrAnim")->interval(), 30);
        EXPECT_FALSE(progress()->isHidden());
        EXPECT_EQ(progress()->state(), StateProgressBar::State::Normal);
        EXPECT_TRUE(text(QStringLiteral("lblImgTitle0")).isEmpty()); // previews cleared
        return true;
    }});
    click(QStringLiteral("cmdStart"));
    EXPECT_TRUE(sawRunning);

    EXPECT_EQ(keys(0), "MISMATCH MATCH");
    EXPECT_EQ(keys(1), "MATCH MISMATCH");
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("FINISHED!"));
    EXPECT_EQ(matchColour(), QColor(0, 180, 0));
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Process finished!"));
    EXPECT_EQ(panel("SCANNED"), QStringLiteral("Scanned: 100%"));
    EXPECT_EQ(panel("MATCHES"), QStringLiteral("Matches: 1"));
    const QString report = m_window->reportText();
    EXPECT_TRUE(report.contains(QStringLiteral("] >> Starting operation: Report\r\n\t   > Items to match: 2\r\n"
                                               "\t   > Items to scan: 2\r\n\t   > Flags: IGNORE\r\n")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("] >> Process Finished in ")));
    EXPECT_TRUE(report.contains(QStringLiteral("\t   > Textures Matched: 1\r\n")));
    expectIdleAgain();

    // A second run resets the states first.
    click(QStringLiteral("cmdStart"));
    EXPECT_TRUE(m_window->reportText().contains(QStringLiteral("> Resetting texture states...")));
    EXPECT_EQ(keys(0), "MISMATCH MATCH");
}

TEST_F(RunTest, PacedRunPausesResumesAndStops)
{
    m_prompter->answers = {PromptAnswer::Yes};
    std::vector<QString> countdown;
    Script script({
        [&]() {
            if (!state().RunActive)
                return false;
            // The countdown, driven by hand: ticks 2, 7 and 12 show READY, SET and GO!.
            timer("tmrAnim")->stop();
            for (int tick = 1; tick <= 12; ++tick) {
                animTick();
                countdown.push_back(text(QStringLiteral("lblMatch")));
            }
            EXPECT_FALSE(child(QStringLiteral("picGIF"))->isHidden());
            EXPECT_EQ(m_window->imgAnimTop(), -24);
            for (int tick = 0; tick < 7; ++tick)
                animTick();
            EXPECT_EQ(m_window->imgAnimTop(), 0);
            click(QStringLiteral("cmdPause"));
            return true;
        },
        [&]() {
            // Held at the first Match step, with the first Source texture loaded.
            if (list(0).EntryAt(1)->ImageKey() != StateKey::Next)
                return false;
            EXPECT_FALSE(state().RunActive);
            EXPECT_EQ(caption(QStringLiteral("cmdPause")), QStringLiteral("Resume"));
            EXPECT_EQ(button(QStringLiteral("cmdPause"))->toolTip(), QStringLiteral("Resume the operation."));
            EXPECT_EQ(progress()->state(), StateProgressBar::State::Paused);
            const int top = m_window->imgAnimTop();
            animTick();
            EXPECT_EQ(m_window->imgAnimTop(), top); // the animation stands still
            // The preview works during a pause.
            clickEntry(1, 2);
            EXPECT_EQ(text(QStringLiteral("lblImgTitle1")), QStringLiteral("y.png"));
            click(QStringLiteral("cmdPause"));
            EXPECT_TRUE(state().RunActive);
            EXPECT_EQ(progress()->state(), StateProgressBar::State::Normal);
            return true;
        },
        [&]() {
            if (!state().RunActive || state().ScannedCount < 1)
                return false;
            // While running, a click on an entry previews nothing.
            EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("a.png"));
            clickEntry(0, 2);
            EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("a.png"));
            EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));
            click(QStringLiteral("cmdStart")); // Stop
            return true;
        },
    });
    click(QStringLiteral("cmdStart"));
    EXPECT_EQ(script.done(), 3u);
    ASSERT_EQ(countdown.size(), 12u);
    EXPECT_EQ(countdown[1], QStringLiteral("READY"));
    EXPECT_EQ(countdown[6], QStringLiteral("SET"));
    EXPECT_EQ(countdown[11], QStringLiteral("GO!"));

    ASSERT_EQ(m_prompter->asked.size(), 1u);
    EXPECT_EQ(m_prompter->asked[0].text, QStringLiteral("Are you sure you wish to abort the process?"));
    EXPECT_EQ(m_prompter->asked[0].title, QStringLiteral("Abort?"));
    EXPECT_EQ(m_prompter->asked[0].buttons, PromptButtons::YesNo);
    // The Stop came inside the second comparison: that Match step still ends with its verdict, which
    // replaces "ABORTED!" (red either way).
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));
    EXPECT_EQ(matchColour(), QColor(255, 0, 0));
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Aborted!"));
    EXPECT_EQ(keys(0), "NEXT IMG");
    EXPECT_EQ(keys(1), "MISMATCH MISMATCH");
    EXPECT_TRUE(m_window->reportText().contains(QStringLiteral("] >> [!] Process Aborted after ")));
    expectIdleAgain();
    // The pacing ran on the fake clock: the opening second and at least one comparison wait.
    EXPECT_GE(m_clock.slept(), std::chrono::milliseconds(1200));
}

TEST_F(RunTest, StopWhilePausedGivesTheWindowBackWithPauseReadingPause)
{
    m_prompter->answers = {PromptAnswer::Yes};
    Script script({
        [&]() {
            if (!state().RunActive)
                return false;
            click(QStringLiteral("cmdPause"));
            return true;
        },
        [&]() {
            if (caption(QStringLiteral("cmdPause")) != QStringLiteral("Resume"))
                return false;
            click(QStringLiteral("cmdStart")); // Stop, still paused
            return true;
        },
    });
    click(QStringLiteral("cmdStart"));
    EXPECT_EQ(script.done(), 2u);
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Aborted!"));
    EXPECT_EQ(button(QStringLiteral("cmdPause"))->toolTip(), QStringLiteral("Pause the operation."));
    expectIdleAgain();
}

TEST_F(RunTest, TurboModeSwitchedOffDuringARunShowsTheCurrentSourceTextureAgain)
{
    clickBox(QStringLiteral("chkTurboMode"));
    std::string current;
    Script script({[&]() {
        if (!state().RunActive || state().CurrentSourceEntry == 0)
            return false;
        EXPECT_FALSE(child(QStringLiteral("imgNotFound0"))->isHidden());
        EXPECT_TRUE(text(QStringLiteral("lblImgTitle0")).isEmpty());
        current = list(0).EntryAt(state().CurrentSourceEntry)->Text();
        clickBox(QStringLiteral("chkTurboMode"));
        EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QString::fromStdString(current));
        EXPECT_TRUE(child(QStringLiteral("imgNotFound0"))->isHidden());
        EXPECT_TRUE(child(QStringLiteral("imgNotFound1"))->isHidden());
        EXPECT_EQ(timer("tmrAnim")->interval(), 60);
        return true;
    }});
    click(QStringLiteral("cmdStart"));
    EXPECT_EQ(script.done(), 1u);
    EXPECT_FALSE(current.empty());
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("FINISHED!"));
}

TEST_F(RunTest, AfterARunAVerdictComparesTheTexturesTheThumbnailsShow)
{
    // Before the run the previews are a.png (red) and x.png (blue).
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));
    click(QStringLiteral("cmdStart"));
    // The run ended on b.png (blue) against x.png, and the thumbnails show them.
    EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("b.png"));
    EXPECT_EQ(text(QStringLiteral("lblImgTitle1")), QStringLiteral("x.png"));
    clickEntry(1, 1);
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
    clickEntry(1, 2);
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));

    // A turbo run clears the thumbnails: a preview on one side has nothing to be compared with.
    clickBox(QStringLiteral("chkTurboMode"));
    click(QStringLiteral("cmdStart"));
    EXPECT_TRUE(text(QStringLiteral("lblImgTitle0")).isEmpty());
    EXPECT_EQ(m_window->compareSurfaces().tag(0), "");
    clickEntry(1, 1);
    EXPECT_EQ(text(QStringLiteral("lblImgTitle1")), QStringLiteral("x.png"));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("FINISHED!"));
    clickEntry(0, 2);
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
}

TEST_F(RunTest, EmptyListRefusesTheRunWithAMessage)
{
    click(QStringLiteral("cmdClear1"));
    // Start is disabled with an empty list; the run's own check still answers a click that gets through.
    button(QStringLiteral("cmdStart"))->setEnabled(true);
    click(QStringLiteral("cmdStart"));
    ASSERT_EQ(m_prompter->asked.size(), 1u);
    EXPECT_EQ(m_prompter->asked[0].text, QStringLiteral("Please add textures to match against"));
    EXPECT_EQ(m_prompter->asked[0].title, QStringLiteral("Textures missing"));
    EXPECT_EQ(m_prompter->asked[0].icon, PromptIcon::Exclamation);
    EXPECT_TRUE(button(QStringLiteral("cmdAdd1"))->hasFocus());
}

// A failed operation: the design's error line, then why on a line of its own.
TEST_F(RunTest, TheReportSaysWhyAnOperationFailed)
{
    m_dir.write(QStringLiteral("src/x.png"), "taken");
    clickBox(QStringLiteral("optOperation1"));
    clickBox(QStringLiteral("chkTurboMode"));
    click(QStringLiteral("cmdStart"));
    EXPECT_TRUE(m_window->reportText().contains(QStringLiteral(
        "[!] Error Renaming file 'b.png' to 'x.png'.\r\n\t   > Cause: a file of that name already exists\r\n\r\n")))
        << m_window->reportText().toStdString();
    EXPECT_EQ(readWholeFile(m_dir.filePath(QStringLiteral("src/x.png"))), QByteArray("taken"));
}

TEST_F(RunTest, StartReadsTheFoldersFromTheSettings)
{
    // Copy needs an output folder, even when none was typed.
    clickBox(QStringLiteral("optOperation2"));
    click(QStringLiteral("cmdStart"));
    ASSERT_EQ(m_prompter->asked.size(), 1u);
    EXPECT_EQ(m_prompter->asked[0].text, QStringLiteral("Please select a valid Output folder"));
    EXPECT_EQ(m_prompter->asked[0].title, QStringLiteral("Invalid Output Folder"));
    EXPECT_TRUE(button(QStringLiteral("cmdBrowseOutput"))->hasFocus());

    // A mirror folder that does not exist, chosen through the browser.
    clickBox(QStringLiteral("optOperation0"));
    clickBox(QStringLiteral("chkApplyMirror"));
    m_dialogs->folders.push_back(native(m_dir.filePath(QStringLiteral("gone"))));
    click(QStringLiteral("cmdBrowseMirror"));
    click(QStringLiteral("cmdStart"));
    ASSERT_EQ(m_prompter->asked.size(), 2u);
    EXPECT_EQ(m_prompter->asked[1].text, QStringLiteral("Please select a valid Mirror Textures folder"));
    EXPECT_TRUE(button(QStringLiteral("cmdBrowseMirror"))->hasFocus());
    EXPECT_FALSE(state().RunInProgress);
    EXPECT_EQ(keys(0), "IMG IMG"); // refused: nothing changed

    // Disabled by Delete, the mirror box does not count. (Nothing matches: no file goes to the trash.)
    click(QStringLiteral("cmdClear1"));
    addFiles(1, m_dir.filePath(QStringLiteral("dst")), {"y.png"});
    clickBox(QStringLiteral("optOperation3"));
    clickBox(QStringLiteral("chkTurboMode"));
    m_window->findChild<QLineEdit*>(QStringLiteral("txtMirror"))->clear();
    click(QStringLiteral("cmdStart"));
    EXPECT_EQ(m_prompter->asked.size(), 2u);
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Process finished!"));
    EXPECT_EQ(keys(0), "MISMATCH MISMATCH");
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("src/b.png"))));
}

struct CloseCase
{
    const char* name;
    bool pauseFirst;
    std::optional<PromptAnswer> answer; // none: no question expected
    bool ends;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class CloseDuringRun : public RunTest, public ::testing::WithParamInterface<CloseCase>
{ };

TEST_P(CloseDuringRun, AsksOnlyWhileRunning)
{
    const CloseCase& c = GetParam();
    if (c.answer)
        m_prompter->answers = {*c.answer};
    bool closed = true;
    Script script({
        [&]() {
            if (!state().RunActive)
                return false;
            if (c.pauseFirst)
                click(QStringLiteral("cmdPause"));
            closed = m_window->close();
            return true;
        },
    });
    click(QStringLiteral("cmdStart"));
    EXPECT_EQ(script.done(), 1u);
    if (c.answer) {
        ASSERT_EQ(m_prompter->asked.size(), 1u);
        EXPECT_EQ(m_prompter->asked[0].text,
            QStringLiteral("An operation is currently in progress.\r\n\r\nAre you sure you wish to exit?"));
        EXPECT_EQ(m_prompter->asked[0].title, QStringLiteral("Confirm exit?"));
        EXPECT_EQ(m_prompter->asked[0].icon, PromptIcon::Question);
    } else {
        EXPECT_TRUE(m_prompter->asked.empty());
    }
    EXPECT_FALSE(closed); // the window waits for the run to unwind
    EXPECT_EQ(m_window->exitRequested(), c.ends);
    EXPECT_EQ(m_window->isHidden(), c.ends);
    EXPECT_FALSE(state().RunInProgress);
    // Kept open, the run went on to its end.
    if (!c.ends) {
        EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Process finished!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CloseDuringRun,
    ::testing::Values(CloseCase{"RunningNo", false, PromptAnswer::No, false},
        CloseCase{"RunningYes", false, PromptAnswer::Yes, true}, CloseCase{"Paused", true, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A texture previewed during a pause is not what the run compares: Resume shows the run's own again.
TEST_F(RunTest, ResumeShowsTheRunsOwnSourceTextureAgain)
{
    Script script({
        [&]() {
            if (!state().RunActive || list(0).EntryAt(1)->ImageKey() != StateKey::Next)
                return false;
            click(QStringLiteral("cmdPause"));
            return true;
        },
        [&]() {
            if (state().RunActive)
                return false;
            clickEntry(0, 2);
            EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("b.png"));
            click(QStringLiteral("cmdPause")); // Resume
            EXPECT_EQ(state().CurrentSourceEntry, 1);
            EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("a.png"));
            return true;
        },
    });
    click(QStringLiteral("cmdStart"));
    EXPECT_EQ(script.done(), 2u);
}

class RunWithErrors : public RunTest, public ::testing::WithParamInterface<bool>
{ };

// Every operation done and some failed (here a Match texture that cannot be opened): the verdict label and
// the status panel say so in red, until the status changes again.
TEST_P(RunWithErrors, DoesNotLookLikeASuccess)
{
    if (GetParam())
        clickBox(QStringLiteral("chkTurboMode"));
    QFile::remove(m_dir.filePath(QStringLiteral("dst/y.png")));
    click(QStringLiteral("cmdStart"));
    ASSERT_TRUE(m_window->reportText().contains(QStringLiteral("Errors: 1")));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("FINISHED WITH ERRORS!"));
    EXPECT_EQ(matchColour(), QColor(255, 0, 0));
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Process finished with 1 error! See the report."));
    QLabel* status = label(QStringLiteral("staStatus_STATUS"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    click(QStringLiteral("cmdClear1"));
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Waiting for Textures."));
    EXPECT_NE(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Loops, RunWithErrors, ::testing::Bool(),
    [](const auto& info) { return info.param ? std::string("Turbo") : std::string("Paced"); });

// During a run the progress bar's text says how far it is and how long it may still take.
TEST_F(RunTest, TheProgressTooltipGivesATimeEstimate)
{
    QString during;
    Script script({[&]() {
        if (!state().RunActive || state().ScannedCount < 2)
            return false;
        during = progress()->toolTip();
        return true;
    }});
    click(QStringLiteral("cmdStart"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Scanned: [23] of 4\|(A few seconds|About \d+ seconds) left$)"))
                    .match(during)
                    .hasMatch())
        << during.toStdString();
}

// A stop signal while a question is open during a run (here Stop's own question): the box answers No, as its
// close box would, and the window ends as a confirmed close does once the run has unwound.
TEST_F(RunTest, AnEndRequestWhileAQuestionIsOpenAnswersNoAndEnds)
{
    int boxAnswer = -1;
    bool leftOpen = false;
    m_prompter->whileOpen = [&]() {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Abort?"), QStringLiteral("Abort?"),
            QMessageBox::Yes | QMessageBox::No, m_window.get());
        box.setEscapeButton(QMessageBox::No);
        QTimer::singleShot(0, m_window.get(), [this]() { m_window->endOnRequest(); });
        QTimer::singleShot(5000, &box, [&]() {
            leftOpen = true;
            box.done(QMessageBox::Yes);
        });
        boxAnswer = box.exec();
    };
    Script script({[&]() {
        if (!state().RunActive || state().ScannedCount < 1)
            return false;
        click(QStringLiteral("cmdStart")); // Stop, which asks
        return true;
    }});
    click(QStringLiteral("cmdStart"));
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(boxAnswer, QMessageBox::No);
    EXPECT_TRUE(m_window->exitRequested());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(state().RunInProgress);
}

} // namespace
