#include "window/TooltipMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using std::chrono::milliseconds;

// Two controls as a view would name them.
const int kAdd = 1;
const int kBar = 2;
const TooltipMachine::Control add = &kAdd;
const TooltipMachine::Control bar = &kBar;

TEST(TooltipMachineRules, WhichControlsTakeBalloons)
{
    struct Case
    {
        TooltipMachine::ControlKind kind;
        bool takes;
        const char* what;
    };
    const Case cases[] = {
        {{false, false, false, false, true}, true, "a button with a text"},
        {{false, false, false, false, false}, false, "a button without a text"},
        {{false, true, false, false, true}, false, "a label with a text"},
        {{false, true, true, false, true}, true, "a link label with a text"},
        {{true, false, false, false, false}, true, "a tree, with or without a text"},
        {{false, false, false, true, false}, true, "marked balloonAlways, still without a text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooltipMachine::takesBalloons(c.kind), c.takes) << c.what;
}

TEST(TooltipMachineRules, EachBarIsALineBreak)
{
    EXPECT_EQ(TooltipMachine::balloonText("Add files.|Shift+Click to search subfolders."),
        "Add files.\r\nShift+Click to search subfolders.");
    EXPECT_EQ(TooltipMachine::balloonText("A||B"), "A\r\n\r\nB");
    EXPECT_EQ(TooltipMachine::balloonText("|"), "\r\n");
}

// The mouse comes to rest on a control: its own text goes blank while the machine holds it, the balloon shows
// after the hover delay, and moving on gives the text back and takes the balloon away.
TEST(TooltipMachine, ShowsAfterTheDelayAndGivesTheTextBackOnLeaving)
{
    TooltipMachine tips;
    TooltipMachine::Change change = tips.tick(add, "Add.|Shift+Click", true, milliseconds(1000));
    EXPECT_EQ(change.blank, add);
    EXPECT_TRUE(change.balloonChanged);
    EXPECT_EQ(tips.text(), "Add.\r\nShift+Click");
    EXPECT_EQ(tips.savedText(), "Add.|Shift+Click");
    EXPECT_FALSE(tips.shown(milliseconds(1499)));
    EXPECT_EQ(tips.remainingDelay(milliseconds(1200)), milliseconds(300));
    EXPECT_TRUE(tips.shown(milliseconds(1500)));
    EXPECT_EQ(tips.remainingDelay(milliseconds(1600)), milliseconds(0));

    // Still there, the control's text blank as the machine left it: nothing changes.
    change = tips.tick(add, "", true, milliseconds(1600));
    EXPECT_FALSE(change.balloonChanged);
    EXPECT_EQ(change.blank, nullptr);
    EXPECT_EQ(change.restore, nullptr);

    change = tips.tick(nullptr, "", true, milliseconds(1700)); // onto a label, or out of the window
    EXPECT_EQ(change.restore, add);
    EXPECT_EQ(change.restoreText, "Add.|Shift+Click");
    EXPECT_TRUE(change.balloonChanged);
    EXPECT_FALSE(tips.hasBalloon());
    EXPECT_EQ(tips.control(), nullptr);
}

// The progress bar's text changes with every step of a run, faster than the hover delay: its balloon keeps
// its timing instead of starting over at each change. Another control's balloon starts afresh.
TEST(TooltipMachine, ANewTextUnderTheMouseKeepsTheBalloonsTiming)
{
    TooltipMachine tips;
    tips.tick(bar, "Scanned: 1 of 4", true, milliseconds(0));
    TooltipMachine::Change change = tips.tick(bar, "Scanned: 2 of 4|A few seconds left", true, milliseconds(400));
    EXPECT_TRUE(change.balloonChanged);
    EXPECT_EQ(change.blank, bar);
    EXPECT_EQ(tips.text(), "Scanned: 2 of 4\r\nA few seconds left");
    EXPECT_EQ(tips.remainingDelay(milliseconds(400)), milliseconds(100));
    EXPECT_TRUE(tips.shown(milliseconds(500)));
    tips.tick(bar, "Scanned: 3 of 4", true, milliseconds(700));
    EXPECT_TRUE(tips.shown(milliseconds(700))) << "a shown balloon stays shown through new texts";

    tips.tick(add, "Add.", true, milliseconds(800));
    EXPECT_FALSE(tips.shown(milliseconds(1000)));
    EXPECT_TRUE(tips.shown(milliseconds(1300)));
}

// A tree's balloon speaks of the row under the mouse: going on to another row moves it to the mouse, whether the
// row gives it a new text or the same; a text that changes under the resting mouse (the progress bar) keeps
// the balloon where it stands.
TEST(TooltipMachine, ABalloonFollowsTheMouseToAnotherRow)
{
    const int tree = 3;
    TooltipMachine tips;
    tips.setShowDelay(milliseconds(0));
    EXPECT_FALSE(tips.tick(&tree, "/a/one.png", true, milliseconds(0), 1).placeAgain) << "a new balloon";
    EXPECT_FALSE(tips.tick(&tree, "", true, milliseconds(10), 1).placeAgain) << "resting on the row";

    TooltipMachine::Change change = tips.tick(&tree, "/a/two.png", true, milliseconds(20), 2);
    EXPECT_TRUE(change.balloonChanged);
    EXPECT_TRUE(change.placeAgain);
    EXPECT_EQ(tips.text(), "/a/two.png");

    change = tips.tick(&tree, "", true, milliseconds(30), 3); // a folder row: the same text, its legend
    EXPECT_FALSE(change.balloonChanged);
    EXPECT_TRUE(change.placeAgain);

    change = tips.tick(&tree, "/a/two.png|2 left", true, milliseconds(40), 3);
    EXPECT_TRUE(change.balloonChanged);
    EXPECT_FALSE(change.placeAgain) << "the same row, a new text";

    EXPECT_FALSE(tips.tick(add, "Add.", true, milliseconds(50), 0).placeAgain) << "another control";
    EXPECT_FALSE(tips.tick(nullptr, "", true, milliseconds(60), 0).placeAgain);
    EXPECT_FALSE(tips.tick(nullptr, "", true, milliseconds(70), 5).placeAgain) << "no balloon to move";
}

TEST(TooltipMachine, AControlWithoutATextHasNoBalloonUntilItGetsOne)
{
    TooltipMachine tips;
    const TooltipMachine::Change change = tips.tick(bar, "", true, milliseconds(0));
    EXPECT_EQ(change.blank, bar);
    EXPECT_EQ(tips.control(), bar);
    EXPECT_FALSE(tips.hasBalloon());
    tips.tick(bar, "Styling Guidelines:", true, milliseconds(100));
    EXPECT_EQ(tips.text(), "Styling Guidelines:");
    EXPECT_TRUE(tips.shown(milliseconds(600)));
}

// Clearing the list under the mouse takes its legend away: the balloon goes, and leaving gives back no text.
TEST(TooltipMachine, TakingTheTextAwayUnderTheMouseIsForGood)
{
    TooltipMachine tips;
    tips.tick(bar, "Styling Guidelines:", true, milliseconds(0));
    EXPECT_FALSE(tips.textSet(add, "").balloonChanged) << "another control's text";
    EXPECT_TRUE(tips.hasBalloon());
    EXPECT_TRUE(tips.textSet(bar, "").balloonChanged);
    EXPECT_FALSE(tips.hasBalloon());
    EXPECT_FALSE(tips.tick(bar, "", true, milliseconds(100)).balloonChanged);
    const TooltipMachine::Change change = tips.tick(add, "Add.", true, milliseconds(200));
    EXPECT_EQ(change.restore, bar);
    EXPECT_EQ(change.restoreText, "");
}

// Behind a dialog the balloon hides, and waits the whole delay again once the window is in front; a press
// puts it away until the mouse moves on.
TEST(TooltipMachine, HidesBehindADialogAndAfterAPress)
{
    TooltipMachine tips;
    tips.tick(add, "Add.", true, milliseconds(0));
    ASSERT_TRUE(tips.shown(milliseconds(500)));
    tips.tick(add, "", false, milliseconds(600));
    EXPECT_FALSE(tips.shown(milliseconds(600)));
    EXPECT_EQ(tips.remainingDelay(milliseconds(600)), std::nullopt);
    tips.tick(add, "", true, milliseconds(700));
    EXPECT_FALSE(tips.shown(milliseconds(1100)));
    EXPECT_TRUE(tips.shown(milliseconds(1200)));

    // Hovered while behind a dialog: it waits for the window.
    tips.tick(bar, "Scanned.", false, milliseconds(2000));
    EXPECT_FALSE(tips.shown(milliseconds(9000)));
    tips.tick(bar, "", true, milliseconds(9000));
    EXPECT_TRUE(tips.shown(milliseconds(9500)));

    tips.pressed();
    EXPECT_FALSE(tips.shown(milliseconds(9600)));
    tips.tick(bar, "", true, milliseconds(9700));
    tips.tick(bar, "", false, milliseconds(9800));
    tips.tick(bar, "", true, milliseconds(9900));
    EXPECT_FALSE(tips.shown(milliseconds(20000))) << "put away until the mouse moves on";
    EXPECT_TRUE(tips.hasBalloon());
    tips.tick(add, "Add.", true, milliseconds(20000));
    EXPECT_TRUE(tips.shown(milliseconds(20500)));
}

// The delay a balloon waits is the one it was made with, also when it waits again after a dialog.
TEST(TooltipMachine, ABalloonKeepsItsOwnDelay)
{
    TooltipMachine tips;
    tips.setShowDelay(milliseconds(0));
    tips.tick(add, "Add.", true, milliseconds(0));
    EXPECT_TRUE(tips.shown(milliseconds(0)));
    tips.setShowDelay(milliseconds(60000));
    tips.tick(add, "", false, milliseconds(10));
    tips.tick(add, "", true, milliseconds(20));
    EXPECT_TRUE(tips.shown(milliseconds(20)));
}

} // namespace
