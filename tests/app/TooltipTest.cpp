#include "WindowFixture.h"

#include "app/TooltipController.h"

#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

namespace {

class TooltipTest : public WindowTest
{
protected:
    TooltipController& tips() const { return m_window->tooltips(); }
    void hover(const char* name) { tips().UpdateTooltip(child(QString::fromLatin1(name))); }
    QString balloonText() const { return tips().balloon() ? tips().balloon()->text() : QStringLiteral("(none)"); }
};

// The tooltip timer runs while the mouse moves and stops once it rests, so that an idle window does not wake
// a hundred times a second; the balloons still follow the control under the resting mouse.
TEST_F(TooltipTest, TheTimerRunsOnlyWhileThePointerMoves)
{
    QTimer* ticks = timer("tmrTooltip");
    m_window->setTooltipsFollowPointer(true);
    QWidget* add = child(QStringLiteral("cmdAdd0"));
    for (const char* name : {"cmdAdd0", "cmdClear1"}) {
        SCOPED_TRACE(name);
        QWidget* target = child(QString::fromLatin1(name));
        QCursor::setPos(target->mapToGlobal(target->rect().center()));
        QTest::mouseMove(target);
        EXPECT_TRUE(ticks->isActive());
        // Rested over the control: its balloon is held, and the timer stops.
        EXPECT_TRUE(QTest::qWaitFor([ticks]() { return !ticks->isActive(); }, 3000));
        EXPECT_EQ(tips().tooltipControl(), target);
    }
    // Outside the program's windows with nothing held, one tick is the last.
    QCursor::setPos(m_window->mapToGlobal(QPoint(m_window->width() + 50, m_window->height() + 50)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(add, &leave);
    EXPECT_TRUE(ticks->isActive());
    EXPECT_TRUE(QTest::qWaitFor([ticks]() { return !ticks->isActive(); }, 3000));
    EXPECT_EQ(tips().tooltipControl(), nullptr);
    EXPECT_EQ(tips().balloon(), nullptr);
    m_window->setTooltipsFollowPointer(false);
}

TEST_F(TooltipTest, ControlsWithAWindowAndATextAreRegistered)
{
    for (const char* name : {"cmdAdd0", "cmdClear1", "optOperation1", "chkIgnoreStretch", "sldTolerance", "cmdStart",
             "cmdReportToggle", "tvwTextures0", "tvwTextures1", "lblOutput", "prgStatus"})
        EXPECT_TRUE(tips().isRegistered(child(QString::fromLatin1(name)))) << name;
    for (const char* name : {"lblTolerance", "lblMatch", "fraSettings", "txtMirror", "lblImgTitle0"})
        EXPECT_FALSE(tips().isRegistered(child(QString::fromLatin1(name)))) << name;
}

TEST_F(TooltipTest, MovingBetweenButtonsRestoresTheFirstAndShowsTheSecond)
{
    hover("cmdAdd0");
    EXPECT_EQ(balloonText(),
        QStringLiteral("Add texture files or folders to the Source list.\r\nThese are the textures you wish to operate "
                       "on.\r\nShift+Click to search subfolders."));
    EXPECT_TRUE(button(QStringLiteral("cmdAdd0"))->toolTip().isEmpty()); // Qt's own tooltip stays away
    QPointer<BalloonTip> first = tips().balloon();

    hover("cmdAdd0"); // the same control: nothing changes
    EXPECT_EQ(tips().balloon(), first.data());

    hover("cmdClear1");
    EXPECT_TRUE(first.isNull()); // one balloon at a time
    EXPECT_TRUE(button(QStringLiteral("cmdAdd0"))->toolTip().startsWith(QStringLiteral("Add texture files")));
    EXPECT_EQ(balloonText(), QStringLiteral("Clear the Match list."));
    EXPECT_EQ(tips().savedTooltipText(), QStringLiteral("Clear the Match list."));
}

TEST_F(TooltipTest, TheMouseOnTheBalloonKeepsIt)
{
    hover("cmdAdd1");
    QPointer<BalloonTip> shown = tips().balloon();
    ASSERT_FALSE(shown.isNull());
    tips().UpdateTooltip(shown.data());
    EXPECT_EQ(tips().balloon(), shown.data());
}

TEST_F(TooltipTest, TwoBarsMakeAnEmptyLine)
{
    button(QStringLiteral("cmdClear0"))->setToolTip(QStringLiteral("A||B"));
    hover("cmdClear0");
    EXPECT_EQ(balloonText(), QStringLiteral("A\r\n\r\nB"));
}

TEST_F(TooltipTest, HoveringALabelShowsNothingAndRemovesTheBalloon)
{
    hover("sldTolerance");
    QPointer<BalloonTip> shown = tips().balloon();
    ASSERT_FALSE(shown.isNull());
    hover("lblTolerance");
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(tips().balloon(), nullptr);
    EXPECT_FALSE(child(QStringLiteral("sldTolerance"))->toolTip().isEmpty());
    tips().UpdateTooltip(nullptr); // outside the window
    EXPECT_EQ(tips().balloon(), nullptr);
}

TEST_F(TooltipTest, ANewTextOnTheHoveredControlRebuildsTheBalloon)
{
    hover("cmdPause");
    EXPECT_EQ(balloonText(), QStringLiteral("Pause the operation."));
    button(QStringLiteral("cmdPause"))->setToolTip(QStringLiteral("Resume the operation."));
    hover("cmdPause");
    EXPECT_EQ(balloonText(), QStringLiteral("Resume the operation."));
}

// The progress bar's text changes with every step of a run, faster than the hover delay: its balloon keeps
// its timing instead of starting over at each change.
TEST_F(TooltipTest, AControlWhoseTextKeepsChangingKeepsItsBalloonShowing)
{
    QWidget* bar = child(QStringLiteral("prgStatus"));
    tips().setShowDelay(0);
    tips().setToolTipText(bar, QStringLiteral("Scanned: 1 of 4"));
    tips().UpdateTooltip(bar);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tips().balloon()->isVisible());
    tips().setToolTipText(bar, QStringLiteral("Scanned: 2 of 4|A few seconds left"));
    tips().UpdateTooltip(bar);
    EXPECT_EQ(balloonText(), QStringLiteral("Scanned: 2 of 4\r\nA few seconds left"));
    EXPECT_TRUE(tips().balloon()->isVisible());

    // Not yet shown: the new balloon waits only for what was left of the delay.
    tips().setShowDelay(60000);
    hover("cmdAdd0");
    tips().setToolTipText(bar, QStringLiteral("Scanned: 3 of 4"));
    tips().UpdateTooltip(bar);
    ASSERT_NE(tips().balloon(), nullptr);
    tips().setToolTipText(bar, QStringLiteral("Scanned: 4 of 4"));
    tips().UpdateTooltip(bar);
    EXPECT_FALSE(tips().balloon()->isVisible());
    EXPECT_GT(tips().remainingDelay(), 50000);
}

TEST_F(TooltipTest, TreeWithoutTextShowsNoBalloonUntilItGetsOne)
{
    auto* tree = child<QTreeView>(QStringLiteral("tvwTextures0"));
    tips().UpdateTooltip(tree->viewport()); // the view's inside counts as the view
    EXPECT_EQ(tips().tooltipControl(), tree);
    EXPECT_EQ(tips().balloon(), nullptr);
    m_dir.write(QStringLiteral("a.png"), solidPng(2, 2, 1, 2, 3));
    addFiles(0, m_dir.path(), {"a.png"}); // sets the styling legend
    tips().UpdateTooltip(tree->viewport());
    EXPECT_TRUE(
        balloonText().startsWith(QStringLiteral("Styling Guidelines:\r\n\r\nGreen - Texture successfully converted.")));
}

TEST_F(TooltipTest, TheBalloonShowsOnlyWhileTheWindowIsActiveAndGoesAwayOnAPress)
{
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    tips().setShowDelay(0);
    hover("cmdAdd0");
    QPointer<BalloonTip> shown = tips().balloon();
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return shown->isVisible(); }, 5000));

    // A dialog or message box takes the activation: the balloon must not stand over it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    hover("cmdAdd0");
    EXPECT_FALSE(shown->isVisible());
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    hover("cmdAdd0");
    ASSERT_TRUE(QTest::qWaitFor([&]() { return shown->isVisible(); }, 5000));
    {
        QDialog box(m_window.get());
        box.setModal(true);
        box.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &box);
        hover("cmdAdd0");
        EXPECT_FALSE(shown->isVisible());
    }
    hover("cmdAdd0");
    ASSERT_TRUE(QTest::qWaitFor([&]() { return shown->isVisible(); }, 5000));

    // A press on the control puts the balloon away for as long as the mouse stays on it.
    QTest::mousePress(button(QStringLiteral("cmdAdd0")), Qt::LeftButton);
    EXPECT_FALSE(shown->isVisible());
    QTest::mouseRelease(button(QStringLiteral("cmdAdd0")), Qt::LeftButton);
    hover("cmdAdd0");
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(tips().balloon(), shown.data());
    hover("cmdClear0");
    EXPECT_TRUE(shown.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return tips().balloon() && tips().balloon()->isVisible(); }, 5000));
}

TEST_F(TooltipTest, ClearingTheHoveredListTakesItsLegendAwayForGood)
{
    auto* tree = child<QTreeView>(QStringLiteral("tvwTextures1"));
    m_dir.write(QStringLiteral("a.png"), solidPng(2, 2, 1, 2, 3));
    addFiles(1, m_dir.path(), {"a.png"});
    tips().UpdateTooltip(tree->viewport());
    ASSERT_TRUE(balloonText().startsWith(QStringLiteral("Styling Guidelines:")));
    // Cleared from the keyboard while the mouse rests on the list.
    button(QStringLiteral("cmdClear1"))->click();
    EXPECT_EQ(tips().balloon(), nullptr);
    tips().UpdateTooltip(tree->viewport());
    EXPECT_EQ(tips().balloon(), nullptr);
    hover("cmdAdd0");
    EXPECT_TRUE(tree->toolTip().isEmpty());
}

TEST(BalloonTipLook, HasOneLinePerLineAndGrowsWithThem)
{
    BalloonTip one(QStringLiteral("A"), nullptr);
    BalloonTip three(QStringLiteral("A\r\nB\r\nC"), nullptr);
    EXPECT_GT(three.height(), one.height());
    EXPECT_EQ(three.windowFlags() & Qt::ToolTip, Qt::ToolTip);
}

} // namespace
