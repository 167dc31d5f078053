// The window's rules on the model alone: no toolkit, a view that records what it is told.
#include "window/WindowModel.h"

#include "window/WindowLayout.h"

#include "files/modFiles.h"
#include "matching/RunState.h"
#include "support/FakeClock.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"
#include "support/TrashHome.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records what the model shows and asks; answers questions from a script and runs one action per event point
// once its condition holds.
class RecordingView final : public WindowView
{
public:
    void apply(const WindowState&, Changed) override { ++applied; }
    void clearListSelection(int index) override { ++selectionsCleared[index]; }
    void showListEntry(int index, int32_t position) override { entriesShown.emplace_back(index, position); }
    void showThumbnail(int side, const cPNG* texture) override { thumbnails[side] = texture != nullptr; }
    void appendReport(const std::string& text) override { report += text; }
    void processEvents() override
    {
        // Taken off first: a step may run events itself (a Stop's question, the run's ending).
        if (steps.empty())
            return;
        std::function<bool()> step = std::move(steps.front());
        steps.pop_front();
        if (step())
            ++stepsDone;
        else
            steps.push_front(std::move(step));
    }
    bool askYesNo(const std::string& text, const std::string& title) override
    {
        asked.push_back(title + "|" + text);
        return yes;
    }
    ReplaceAnswer askReplace(const std::string& text, const std::string& title) override
    {
        asked.push_back(title + "|" + text);
        return replaceAnswer;
    }
    void tell(const std::string& text, const std::string& title) override { told.push_back(title + "|" + text); }
    std::string chooseFolder(const std::string& title) override
    {
        folderTitles.push_back(title);
        return chosenFolder;
    }
    void openPairView(const ComparisonSurfaces&, int tolerance) override { pairViewTolerance = tolerance; }
    void flash() override { ++flashes; }
    void setBusyPointer(bool) override { }
    void focus(FocusTarget target) override { focused.push_back(target); }
    NumberFormat numberFormat() override { return {}; }

    int applied = 0;
    int selectionsCleared[2] = {0, 0};
    std::vector<std::pair<int, int32_t>> entriesShown; // (list, position) scrolled into view
    bool thumbnails[2] = {false, false};
    std::string report;
    std::deque<std::function<bool()>> steps;
    int stepsDone = 0;
    bool yes = true;
    ReplaceAnswer replaceAnswer = ReplaceAnswer::No;
    std::vector<std::string> asked;
    std::vector<std::string> told;
    std::string chosenFolder;
    std::vector<std::string> folderTitles;
    int pairViewTolerance = -1;
    int flashes = 0;
    std::vector<FocusTarget> focused;
};

class WindowModelTest : public ::testing::Test
{
protected:
    void SetUp() override { model.setClock(&clock); }

    std::string png(const std::string& relative, uint8_t red)
    {
        std::vector<uint8_t> rgb(4 * 4 * 3, 0);
        for (std::size_t k = 0; k < rgb.size(); k += 3)
            rgb[k] = red;
        const std::vector<uint8_t> bytes = makeRgb8Png(4, 4, rgb);
        return dir.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // Adds the folder as the open dialog's "<Entire Folder>" does.
    void addFolder(int list, const std::string& relative)
    {
        model.addTextures(list, {{dir.filePath(relative), ""}}, false, false);
    }
    const WindowState& state() const { return model.state(); }
    const std::string& panel(StatusPanel key) const { return state().panel(key).text; }

    TempFolder dir;
    FakeClock clock;
    RecordingView view;
    WindowModel model{view};
};

struct OperationCase
{
    int index;
    const char* opText;
    bool mirrorEnabled;
    bool multipleEnabled;
    bool outputEnabled;
};

class OperationRules : public WindowModelTest, public ::testing::WithParamInterface<OperationCase>
{ };

TEST_P(OperationRules, ChoosingAnOperationEnablesItsControls)
{
    const OperationCase& c = GetParam();
    // Start from the opposite operation, so each rule has something to change.
    model.optOperation_Click(3 - c.index);
    model.optOperation_Click(c.index);
    EXPECT_EQ(static_cast<int>(state().operation), c.index);
    EXPECT_EQ(panel(StatusPanel::Op), c.opText);
    EXPECT_EQ(state().applyMirror.enabled, c.mirrorEnabled);
    EXPECT_EQ(state().multipleMatches.enabled, c.multipleEnabled);
    EXPECT_EQ(state().outputEnabled, c.outputEnabled);
}

INSTANTIATE_TEST_SUITE_P(Table, OperationRules,
    ::testing::Values(OperationCase{0, "Operation: Report", true, true, false},
        OperationCase{1, "Operation: Convert", true, true, true},
        OperationCase{2, "Operation: Copy", true, false, true},
        OperationCase{3, "Operation: Delete", false, false, false}),
    [](const auto& info) { return std::string(info.param.opText + 11); });

TEST_F(WindowModelTest, DisablingABoxKeepsItsValueAndTheMirrorBox)
{
    model.chkMultipleTextures_Click(true);
    model.chkApplyMirror_Click(true);
    EXPECT_TRUE(state().mirrorEnabled);

    model.optOperation_Click(2); // Copy
    EXPECT_TRUE(state().multipleMatches.checked);
    EXPECT_FALSE(state().multipleMatches.enabled);

    model.optOperation_Click(3); // Delete
    EXPECT_TRUE(state().applyMirror.checked);
    EXPECT_FALSE(state().applyMirror.enabled);
    EXPECT_TRUE(state().mirrorEnabled);
    // The flags panel is not refreshed by the operation.
    EXPECT_EQ(panel(StatusPanel::Flags), "Flags: MULTIPLE + IGNORE + MIRROR");

    model.optOperation_Click(0);
    EXPECT_TRUE(state().applyMirror.enabled);
    model.chkApplyMirror_Click(false);
    EXPECT_FALSE(state().mirrorEnabled);
    EXPECT_EQ(panel(StatusPanel::Flags), "Flags: MULTIPLE + IGNORE");
    model.chkIgnoreStretch_Click(false);
    model.chkMultipleTextures_Click(false);
    EXPECT_EQ(panel(StatusPanel::Flags), "Flags: NONE");
}

TEST_F(WindowModelTest, BrowsersFillTheirFolderAndACancelChangesNothing)
{
    view.chosenFolder = "/m\xff";
    model.cmdBrowseMirror_Click();
    view.chosenFolder.clear();
    model.cmdBrowseOutput_Click();
    EXPECT_EQ(state().mirrorFolder, "/m\xff");
    EXPECT_EQ(state().outputFolder, "");
    EXPECT_EQ(view.folderTitles,
        (std::vector<std::string>{
            "Select the Mirrored Textures folder", "Select the Output folder for the Copy operation"}));
    // What the user types replaces what the browser gave.
    model.txtMirror_Change("/typed");
    EXPECT_EQ(model.settings().mirrorFolder, "/typed");
}

TEST_F(WindowModelTest, AnEmptyListRefusesTheRunAndPutsTheFocusOnItsAddButton)
{
    const RunOutcome outcome = model.cmdStart_Click();
    EXPECT_EQ(outcome.refusal, RunRefusal::NoSourceTextures);
    EXPECT_EQ(view.told, std::vector<std::string>{"Textures missing|Please add textures to attempt matching"});
    EXPECT_EQ(view.focused, std::vector<FocusTarget>{FocusTarget::SourceAdd});
    EXPECT_EQ(state().start.caption, "Start");
}

TEST_F(WindowModelTest, FilledListsMakeTheWindowReadyAndAClearTakesItBack)
{
    png("s/a.png", 200);
    png("m/x.png", 200);
    EXPECT_FALSE(state().start.enabled);
    addFolder(0, "s");
    EXPECT_EQ(panel(StatusPanel::Status), "Status: Waiting for Textures.");
    EXPECT_EQ(state().lists[0].countCaption, "2 Items"); // the folder entry and its texture
    addFolder(1, "m");
    EXPECT_EQ(panel(StatusPanel::Status), "Status: Ready.");
    EXPECT_TRUE(state().start.enabled);
    EXPECT_FALSE(state().progressVisible); // the busy bar went with the addition
    EXPECT_EQ(state().progressState, ProgressState::None);
    // Both lists preview their first texture, and the two are compared.
    EXPECT_EQ(state().sides[0].title, "a.png");
    EXPECT_EQ(state().sides[1].sizeText, "4x4");
    EXPECT_TRUE(state().pairViewEnabled);
    EXPECT_EQ(state().matchText, "MATCH");

    model.cmdClear_Click(1);
    EXPECT_EQ(state().lists[1].countCaption, "0 Files");
    EXPECT_EQ(panel(StatusPanel::Status), "Status: Waiting for Textures.");
    EXPECT_EQ(state().matchText, "Add Textures to Compare");
    EXPECT_EQ(state().sides[1].title, "");
    EXPECT_FALSE(state().pairViewEnabled);
    EXPECT_FALSE(state().start.enabled);
}

TEST_F(WindowModelTest, APreviewThatCannotBeOpenedShowsThePlaceholderAndSaysSo)
{
    png("s/a.png", 200);
    dir.write("m/bad.png", "\x89PNG\r\n\x1a\nbroken");
    addFolder(0, "s");
    addFolder(1, "m");
    view.report.clear();
    TextureEntry* bad = model.textureList(1).EntryAt(2);
    model.tvwTextures_NodeClick(1, bad);
    EXPECT_TRUE(state().sides[1].placeholderVisible);
    EXPECT_FALSE(state().pairViewEnabled);
    EXPECT_NE(view.report.find("Error loading file'bad.png'!"), std::string::npos);
    EXPECT_NE(view.report.find("[!] Error: Can't open file '" + dir.filePath("m/bad.png") + "'!"), std::string::npos);
}

// Once both lists are filled the guidance is done with, whichever side's first preview could not be opened,
// and whichever list was filled first; emptying a list brings it back.
TEST_F(WindowModelTest, TheGuidanceGoesOnceBothListsAreFilledEvenWhenAPreviewFailed)
{
    struct Case
    {
        const char* name;
        int brokenList;
        int firstFilled;
    };
    for (const Case& c : {Case{"Source broken, Source first", 0, 0}, Case{"Source broken, Match first", 0, 1},
             Case{"Match broken, Source first", 1, 0}, Case{"Match broken, Match first", 1, 1}}) {
        SCOPED_TRACE(c.name);
        TempFolder files;
        const std::string folders[2] = {files.filePath("s"), files.filePath("m")};
        const std::vector<uint8_t> good = makeRgb8Png(4, 4, std::vector<uint8_t>(4 * 4 * 3, 200));
        files.write(c.brokenList == 0 ? "s/a.png" : "m/a.png", "\x89PNG\r\n\x1a\nbroken");
        files.write(c.brokenList == 0 ? "m/a.png" : "s/a.png", std::string(good.begin(), good.end()));
        WindowModel fresh(view);
        fresh.addTextures(c.firstFilled, {{folders[c.firstFilled], ""}}, false, false);
        EXPECT_EQ(fresh.state().matchText, kAddTexturesGuidance);
        fresh.addTextures(1 - c.firstFilled, {{folders[1 - c.firstFilled], ""}}, false, false);
        EXPECT_TRUE(fresh.state().sides[c.brokenList].placeholderVisible);
        EXPECT_EQ(fresh.state().panel(StatusPanel::Status).text, "Status: Ready.");
        EXPECT_EQ(fresh.state().matchText, "");

        fresh.cmdClear_Click(c.brokenList);
        EXPECT_EQ(fresh.state().matchText, kAddTexturesGuidance);
    }
}

// A pick that adds some files and refuses others names the refused ones: the first in the status, every one
// in the report (up to a hundred, then how many more). A pick that adds nothing keeps the design's status.
TEST_F(WindowModelTest, APickNamesTheFilesItRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> picked;
        std::string status;
        std::vector<std::string> named; // refused, in the report
    };
    png("p/good.png", 10);
    png("p/other.png", 20);
    dir.write("p/text.png", "not a picture");
    dir.write("p/cut.png", "\x89PN");
    png("p/s/inside.png", 30);
    dir.write("p/s/broken.png", "broken");
    const std::vector<Case> cases{
        {"all added", {"good.png", "other.png"}, "Status: Waiting for Textures.", {}},
        {"one refused", {"good.png", "text.png"}, "Status: Not added: text.png (Invalid PNG File).", {"text.png"}},
        {"two refused", {"cut.png", "good.png", "text.png"}, "Status: Not added: cut.png and 1 more (see the report).",
            {"cut.png", "text.png"}},
        {"nothing added", {"text.png", "cut.png"}, "Status: Invalid PNG File.", {"text.png", "cut.png"}},
        {"a folder's file refused", {"s"}, "Status: Not added: broken.png (Invalid PNG File).", {"s/broken.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.cmdClear_Click(0);
        view.report.clear();
        model.cmdAdd_Chosen(0, dir.filePath("p"), c.picked);
        EXPECT_EQ(panel(StatusPanel::Status), c.status);
        for (const std::string& refused : c.named) {
            const std::string line = "] [!] Not added: '" + dir.filePath("p/" + refused) + "' (Invalid PNG File)\r\n";
            EXPECT_NE(view.report.find(line), std::string::npos) << view.report;
        }
        EXPECT_EQ(view.report.find("Not added") == std::string::npos, c.named.empty()) << view.report;
    }

    std::vector<std::string> many{"good.png"};
    for (int k = 0; k < 102; ++k) {
        many.push_back("bad" + std::to_string(k) + ".png");
        dir.write("p/" + many.back(), "broken");
    }
    model.cmdClear_Click(0);
    view.report.clear();
    model.cmdAdd_Chosen(0, dir.filePath("p"), many);
    EXPECT_EQ(panel(StatusPanel::Status), "Status: Not added: bad0.png and 101 more (see the report).");
    EXPECT_NE(view.report.find("bad99.png"), std::string::npos);
    EXPECT_EQ(view.report.find("bad100.png"), std::string::npos);
    EXPECT_NE(view.report.find("] [!] 2 more not added.\r\n"), std::string::npos) << view.report;
}

TEST_F(WindowModelTest, APacedRunCountsDownPausesAndGivesTheWindowBack)
{
    png("s/a.png", 200);
    png("m/x.png", 10);
    png("m/y.png", 200);
    addFolder(0, "s");
    addFolder(1, "m");
    std::vector<std::string> countdown;
    view.steps = {
        [&]() {
            if (!model.runState().RunActive)
                return false;
            EXPECT_EQ(state().start.caption, "Stop");
            EXPECT_EQ(state().start.tooltip, "Abort the operation");
            EXPECT_TRUE(state().pause.enabled);
            EXPECT_FALSE(state().listFramesEnabled[0]);
            EXPECT_FALSE(state().settingsEnabled);
            EXPECT_TRUE(state().animationRunning);
            // The turbo picture went to the placeholders.
            EXPECT_EQ(state().sides[0].placeholderPicture, Picture::Turbo);
            EXPECT_EQ(state().turboPicture, Picture::NotFound);
            for (int tick = 1; tick <= 12; ++tick) {
                model.tmrAnim_Timer();
                countdown.push_back(state().matchText);
            }
            EXPECT_TRUE(state().animationVisible);
            EXPECT_EQ(state().animationTop, -24);
            model.cmdPause_Click();
            return true;
        },
        [&]() {
            EXPECT_EQ(state().pause.caption, "Resume");
            EXPECT_EQ(state().pause.tooltip, "Resume the operation.");
            EXPECT_EQ(state().progressState, ProgressState::Paused);
            const int top = state().animationTop;
            model.tmrAnim_Timer();
            EXPECT_EQ(state().animationTop, top); // the animation stands still
            model.cmdPause_Click();
            EXPECT_EQ(state().progressState, ProgressState::Normal);
            return true;
        },
        [&]() {
            if (model.runState().ScannedCount < 1)
                return false;
            // Stopped while paused: the window given back reads Pause again.
            model.cmdPause_Click();
            (void)model.cmdStart_Click(); // Stop, answered Yes
            return true;
        },
    };
    const RunOutcome outcome = model.cmdStart_Click();

    EXPECT_EQ(view.stepsDone, 3);
    EXPECT_EQ(outcome.end, RunOutcome::End::Aborted);
    ASSERT_EQ(countdown.size(), 12u);
    EXPECT_EQ(countdown[1], "READY");
    EXPECT_EQ(countdown[6], "SET");
    EXPECT_EQ(countdown[11], "GO!");
    EXPECT_EQ(view.asked, std::vector<std::string>{"Abort?|Are you sure you wish to abort the process?"});
    EXPECT_EQ(panel(StatusPanel::Status), "Status: Aborted!");
    EXPECT_EQ(state().start.caption, "Start");
    EXPECT_EQ(state().start.tooltip, "Start Matching Textures! *fingers crossed*");
    EXPECT_EQ(state().pause.caption, "Pause");
    EXPECT_FALSE(state().pause.enabled);
    EXPECT_TRUE(state().listFramesEnabled[1]);
    EXPECT_TRUE(state().settingsEnabled);
    EXPECT_FALSE(state().animationRunning);
    EXPECT_FALSE(state().animationVisible);
    EXPECT_FALSE(state().progressVisible);
    EXPECT_EQ(state().sides[0].placeholderPicture, Picture::NotFound);
    EXPECT_EQ(state().turboPicture, Picture::Turbo);
    EXPECT_EQ(view.flashes, 1); // one inverted-and-back pair
}

TEST_F(WindowModelTest, ATurboRunShowsTurboAndFinishesWithItsErrorsInRed)
{
    png("s/a.png", 200);
    dir.write("m/0.png", "\x89PNG\r\n\x1a\nbroken");
    png("m/y.png", 200);
    addFolder(0, "s");
    addFolder(1, "m");
    model.chkTurboMode_Click(true);
    bool sawTurbo = false;
    view.steps = {[&]() {
        if (!model.runState().RunActive)
            return false;
        sawTurbo = state().matchText == "-=TURBO=-" && state().animationInterval == 30
            && state().sides[0].placeholderVisible && state().sides[0].title.empty();
        return true;
    }};
    const RunOutcome outcome = model.cmdStart_Click();
    EXPECT_TRUE(sawTurbo);
    EXPECT_EQ(outcome.end, RunOutcome::End::Finished);
    EXPECT_EQ(state().matchText, "FINISHED WITH ERRORS!");
    EXPECT_EQ(state().matchColour, RunColours::kRed);
    EXPECT_EQ(panel(StatusPanel::Status), "Status: Process finished with 1 error! See the report.");
    EXPECT_TRUE(state().panel(StatusPanel::Status).alert);
    EXPECT_FALSE(state().sides[0].placeholderVisible);
}

TEST_F(WindowModelTest, AStopForACloseAsksNothing)
{
    png("s/a.png", 200);
    png("m/x.png", 10);
    addFolder(0, "s");
    addFolder(1, "m");
    view.steps = {[&]() {
        if (!model.runState().RunActive)
            return false;
        model.stopForClose();
        return true;
    }};
    const RunOutcome outcome = model.cmdStart_Click();
    EXPECT_EQ(outcome.end, RunOutcome::End::Aborted);
    EXPECT_TRUE(view.asked.empty());
}

TEST_F(WindowModelTest, TheProgressTooltipGivesATimeEstimateOnceASecondHasGone)
{
    for (int k = 0; k < 4; ++k)
        png("m/" + std::to_string(k) + ".png", static_cast<uint8_t>(10 + k));
    png("s/a.png", 200);
    addFolder(0, "s");
    addFolder(1, "m");
    std::vector<std::string> tooltips;
    view.steps = {[&]() {
        if (model.runState().ScannedCount < 2)
            return false;
        tooltips.push_back(state().progressTooltip);
        return true;
    }};
    (void)model.cmdStart_Click();
    ASSERT_EQ(tooltips.size(), 1u);
    // Two of five pairs done in the run's paced 400 ms and more: the rest is a few seconds away.
    EXPECT_NE(tooltips[0].find("|A few seconds left"), std::string::npos) << tooltips[0];
}

// Remove selects the texture that took the removed one's place, else the one before it; with none left to
// select, the preview goes and the tree highlights nothing.
TEST_F(WindowModelTest, RemoveSelectsANeighbourOrTakesThePreviewAway)
{
    png("m/a.png", 10);
    png("m/b.png", 20);
    png("m/c.png", 30);
    png("s/x.png", 10);
    addFolder(0, "s");
    addFolder(1, "m");
    TextureList& list = model.textureList(1);
    list.EntryAt(3)->setSelected(true); // b.png
    model.cmdRemove_Click(1);
    EXPECT_EQ(list.SelectedEntry()->Text(), "c.png");
    EXPECT_EQ(state().sides[1].title, "c.png");
    model.cmdRemove_Click(1);
    EXPECT_EQ(list.SelectedEntry()->Text(), "a.png");
    EXPECT_EQ(state().lists[1].countCaption, "2 Files");
    EXPECT_EQ(view.selectionsCleared[1], 0);
    model.cmdRemove_Click(1); // the last texture; its empty folder goes with it
    EXPECT_EQ(list.EntryCount(), 0);
    EXPECT_EQ(view.selectionsCleared[1], 1);
    EXPECT_EQ(state().sides[1].title, "");
    EXPECT_EQ(panel(StatusPanel::Status), "Status: Waiting for Textures.");
}

// Shift alone on the Add button searches subfolders for that addition only; a drop adds folders whole and
// files by name, and only while the list may change.
TEST_F(WindowModelTest, ShiftAndDropsChooseWhatIsAdded)
{
    png("s/top.png", 10);
    png("s/sub/deep.png", 20);
    model.cmdAdd_MouseDown(true, true, false); // Shift+Ctrl: no subfolders
    EXPECT_FALSE(model.searchSubfolders());
    model.cmdAdd_MouseDown(true, false, false);
    EXPECT_TRUE(model.searchSubfolders());
    model.cmdAdd_Chosen(0, dir.filePath("s"), {});
    EXPECT_FALSE(model.searchSubfolders()); // the addition took it
    EXPECT_EQ(model.textureList(0).EntryCount(), 4); // s, top.png, sub, deep.png

    model.tvwTextures_PathsDropped(1, {dir.filePath("s/sub/deep.png"), dir.filePath("s/top.png")}, false);
    EXPECT_EQ(model.textureList(1).EntryCount(), 2);
    model.chkTurboMode_Click(true);
    view.steps = {[&]() {
        if (!model.runState().RunInProgress)
            return false;
        EXPECT_FALSE(model.listChangeable(1));
        model.tvwTextures_PathsDropped(1, {dir.filePath("s")}, false);
        model.tvwTextures_DeleteKey(1);
        return true;
    }};
    (void)model.cmdStart_Click();
    EXPECT_EQ(view.stepsDone, 1);
    EXPECT_EQ(model.textureList(1).EntryCount(), 2);
    EXPECT_TRUE(model.listChangeable(1));
}

// A close while idle closes; during a run it asks, and Yes waits for the run to unwind after a stop that
// asks nothing more.
TEST_F(WindowModelTest, CloseAsksDuringARunAndWaitsForItToUnwind)
{
    EXPECT_EQ(model.Form_Unload(), WindowModel::CloseAnswer::Close);
    EXPECT_TRUE(view.asked.empty());
    png("s/a.png", 200);
    png("m/x.png", 10);
    addFolder(0, "s");
    addFolder(1, "m");
    std::vector<WindowModel::CloseAnswer> answers;
    bool finishedEarly = true;
    view.steps = {[&]() {
        if (!model.runState().RunActive)
            return false;
        view.yes = false;
        answers.push_back(model.Form_Unload());
        view.yes = true;
        answers.push_back(model.Form_Unload());
        model.stopForClose();
        finishedEarly = model.closeFinishes();
        return true;
    }};
    const RunOutcome outcome = model.cmdStart_Click();
    EXPECT_EQ(answers,
        (std::vector<WindowModel::CloseAnswer>{WindowModel::CloseAnswer::Stay, WindowModel::CloseAnswer::Wait}));
    EXPECT_EQ(view.asked,
        std::vector<std::string>(
            2, "Confirm exit?|An operation is currently in progress.\r\n\r\nAre you sure you wish to exit?"));
    EXPECT_EQ(outcome.end, RunOutcome::End::Aborted);
    EXPECT_FALSE(finishedEarly);
    EXPECT_TRUE(model.closeFinishes());
    EXPECT_FALSE(model.closeFinishes()); // once
    EXPECT_EQ(model.endOnRequest(), WindowModel::CloseAnswer::Close);
}

TEST(WindowLayout, PlacesEveryDesignControlAndNothingElse)
{
    EXPECT_EQ(layoutOf("cmdStart")->x, 578);
    EXPECT_EQ(layoutOf("cmdAdd1")->y, 436);
    EXPECT_EQ(layoutOf("staStatus")->y + layoutOf("staStatus")->height, kWindowRect.height);
    EXPECT_FALSE(layoutOf("cmdAdd2").has_value());
    EXPECT_FALSE(layoutOf("").has_value());
}

// Larger fonts grow the layout with them; a window that would not fit the screen's room gets smaller, its
// fonts with it, rather than losing controls past the screen's edges.
TEST(WindowLayout, GrowsWithTheFontAndShrinksToFitTheScreen)
{
    struct Case
    {
        double dpi;
        LayoutRect room;
        double scale;
        double fontScale;
    };
    const LayoutRect large{0, 0, 3840, 2160};
    const LayoutRect small{0, 0, 1280, 800 - 30}; // less a panel
    for (const Case& c : {Case{96, large, 1, 1}, Case{120, large, 1.25, 1}, Case{144, large, 1.5, 1},
             Case{192, large, 2, 1}, Case{96, small, 1, 1}, Case{192, small, 1.3925, 0.6267},
             Case{96, {0, 0, 640, 370}, 0.6574, 0.5916}, Case{144, {0, 0, 0, 0}, 1.5, 1}}) {
        const LayoutScale s = layoutScaleFor(c.dpi, c.room, 10, 40);
        EXPECT_NEAR(s.scale, c.scale, 1e-3) << c.dpi << " " << c.room.width;
        EXPECT_NEAR(s.fontScale, c.fontScale, 1e-3) << c.dpi << " " << c.room.width;
        const LayoutRect window = scaled(kWindowRect, s.scale);
        if (c.room.width > 0) {
            EXPECT_LE(window.height + 40, c.room.height);
        }
    }
    // Neighbours that touch at 96 dpi touch at every scale.
    const LayoutRect status = scaled(*layoutOf("staStatus"), 1.25);
    EXPECT_EQ(status.y + status.height, scaled(kWindowRect, 1.25).height);
    EXPECT_EQ(scaled({79, 436, 68, 27}, 1.5).x, 119);
}

// A 4x4 texture whose red is red, at relative in dir; its path.
std::string writeRedPng(TempFolder& dir, const std::string& relative, uint8_t red)
{
    std::vector<uint8_t> rgb(4 * 4 * 3, 0);
    for (std::size_t k = 0; k < rgb.size(); k += 3)
        rgb[k] = red;
    const std::vector<uint8_t> bytes = makeRgb8Png(4, 4, rgb);
    return dir.write(relative, std::string(bytes.begin(), bytes.end()));
}

// A list as an outline: each entry on a line, two spaces deeper per folder level, "(gone)" after an entry
// whose file is not where it points.
std::string outlineOf(const TextureList& list)
{
    std::string text;
    list.forEachEntry([&text](const TextureEntry& entry) {
        int depth = 0;
        for (const TextureEntry* up = entry.parent(); up; up = up->parent())
            ++depth;
        text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + entry.Text()
            + (entry.isFolder() || modFiles::PathExists(entry.Tag()) ? "" : "(gone)") + "\n";
    });
    return text;
}

// The Source list's entries after a run: the texts, and whether each entry's file is where it points.
std::string sourceEntries(const TextureList& list)
{
    std::string text;
    list.forEachEntry([&text](const TextureEntry& e) {
        if (!e.isFolder())
            text += e.Text() + (modFiles::PathExists(e.Tag()) ? " " : "(gone) ");
    });
    return text;
}

} // namespace

TEST(WindowModelUndo, UndoLastRunTakesTheRunBackAndItsPairsGoToCsv)
{
    TempFolder dir;
    setTrashHome(dir.mkdir("xdg-data"));
    FakeClock clock;
    RecordingView view;
    WindowModel model{view};
    model.setClock(&clock);
    const auto png = [&dir](const std::string& relative, uint8_t red) { return writeRedPng(dir, relative, red); };
    const std::string a = png("s/a.png", 200);
    const std::string b = png("s/b.png", 90);
    const std::string takenName = dir.write("s/new-b.png", "the user's own file");
    const std::string newA = png("m/new-a.png", 200);
    const std::string newB = png("m/new-b.png", 90);
    model.addTextures(0, {{dir.filePath("s"), "a.png"}, {dir.filePath("s"), "b.png"}}, true, false);
    model.addTextures(1, {{dir.filePath("m"), ""}}, false, false);
    model.optOperation_Click(1); // Convert
    model.chkTurboMode_Click(true);
    ASSERT_EQ(model.cmdStart_Click().end, RunOutcome::End::Finished);
    ASSERT_TRUE(dir.exists("s/new-a.png"));
    EXPECT_EQ(sourceEntries(model.textureList(0)), "new-a.png b.png ");

    // Source, Match, what was done, why it failed.
    const std::string csv = model.runPairsCsv();
    EXPECT_EQ(csv.substr(0, csv.find("\"failed\"")),
        "Source,Match,Done,Cause\r\n\"" + a + "\",\"" + newA + "\",\"renamed\",\"\"\r\n\"" + b + "\",\"" + newB
            + "\",");
    EXPECT_NE(csv.find("\"failed\",\"Cannot rename"), std::string::npos) << csv;
    EXPECT_NE(csv.find("a file of that name already exists\"\r\n"), std::string::npos) << csv;

    view.yes = false;
    model.mnuUndoLastRun_Click();
    ASSERT_EQ(view.asked.size(), 1u);
    EXPECT_EQ(view.asked[0].rfind("Undo Last Run|Undo the convert run of ", 0), 0u) << view.asked[0];
    EXPECT_TRUE(dir.exists("s/new-a.png"));

    view.yes = true;
    model.mnuUndoLastRun_Click();
    EXPECT_TRUE(dir.exists("s/a.png"));
    EXPECT_FALSE(dir.exists("s/new-a.png"));
    EXPECT_EQ(readFileBytes(takenName), "the user's own file");
    EXPECT_NE(view.report.find("] Undoing the convert run of "), std::string::npos) << view.report;
    EXPECT_NE(view.report.find("\t   > Taken back: 1, left alone: 0, failed: 0\r\n"), std::string::npos) << view.report;
    EXPECT_EQ(model.state().panel(StatusPanel::Status).text, "Status: The last run is undone.");
    // The entries follow the files back to their old names.
    EXPECT_EQ(sourceEntries(model.textureList(0)), "a.png b.png ");
    EXPECT_EQ(model.textureList(0).EntryAt(1)->Tag(), a);

#ifndef _WIN32
    // Every run of this test's own runs folder is undone now (on Windows the folder is the prefix's, which
    // other test programs' runs share).
    model.mnuUndoLastRun_Click();
    EXPECT_EQ(view.asked.size(), 2u);
    ASSERT_EQ(view.told.size(), 1u);
    EXPECT_EQ(view.told[0], "Undo Last Run|There is no run to undo: no run left to undo.");
#endif
    clearTrashHome();
}

// The replace question offers "to All": No to All keeps every file in the output folder after one question, and
// the kept files are skips, not errors.
TEST_F(WindowModelTest, NoToAllKeepsEveryFileAfterOneQuestion)
{
    png("s/a.png", 200);
    png("s/b.png", 90);
    png("m/x.png", 200);
    png("m/y.png", 90);
    dir.write("out/a.png", "mine a");
    dir.write("out/b.png", "mine b");
    addFolder(0, "s");
    addFolder(1, "m");
    model.optOperation_Click(2); // Copy
    model.txtOutput_Change(dir.filePath("out"));
    model.chkTurboMode_Click(true);
    view.replaceAnswer = ReplaceAnswer::NoToAll;

    const RunOutcome outcome = model.cmdStart_Click();

    ASSERT_EQ(outcome.end, RunOutcome::End::Finished);
    ASSERT_EQ(view.asked.size(), 1u);
    EXPECT_EQ(view.asked[0].rfind("Confirm File Replace|This folder already contains a file named 'a.png'.", 0), 0u)
        << view.asked[0];
    EXPECT_EQ(readFileBytes(dir.filePath("out/a.png")), "mine a");
    EXPECT_EQ(readFileBytes(dir.filePath("out/b.png")), "mine b");
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.kept, 2);
    EXPECT_EQ(state().matchText, "FINISHED!");
    EXPECT_NE(view.report.find("\t   > Files Kept: 2\r\n"), std::string::npos) << view.report;
    EXPECT_NE(model.runPairsCsv().find("\"kept\""), std::string::npos);
}

// Undo Last Run does nothing while a run is under way: it would take back files the run is acting on.
TEST_F(WindowModelTest, UndoLastRunWaitsForTheRunToEnd)
{
    png("s/a.png", 200);
    png("m/x.png", 200);
    addFolder(0, "s");
    addFolder(1, "m");
    model.optOperation_Click(1); // Convert
    std::size_t questions = 99;
    view.steps = {[&]() {
        if (!model.runState().RunActive)
            return false;
        model.mnuUndoLastRun_Click();
        questions = view.asked.size() + view.told.size();
        return true;
    }};
    ASSERT_EQ(model.cmdStart_Click().end, RunOutcome::End::Finished);
    EXPECT_EQ(questions, 0u);
    EXPECT_TRUE(dir.exists("s/x.png"));
}

// After a run the lists' entries follow the renames and trashes it made, so that a click on one or a second run
// finds its file: Convert gives the Source entries their new names, Delete takes the trashed files' entries out.
TEST_F(WindowModelTest, EntriesFollowTheFilesTheRunRenamedOrTrashed)
{
    struct Case
    {
        int operation;
        bool turbo;
        const char* entries;
        const char* count; // the folder entry counts too
    };
    for (const Case& c :
        {Case{1, false, "x.png y.png c.png ", "4 Items"}, Case{1, true, "x.png y.png c.png ", "4 Items"},
            Case{3, false, "c.png ", "2 Files"}, Case{3, true, "c.png ", "2 Files"}}) {
        SCOPED_TRACE(std::to_string(c.operation) + (c.turbo ? " turbo" : " paced"));
        TempFolder run;
        setTrashHome(run.filePath("data"));
        WindowModel fresh{view};
        fresh.setClock(&clock);
        const auto write = [&run](const std::string& name, uint8_t red) {
            std::vector<uint8_t> rgb(4 * 4 * 3, 0);
            for (std::size_t k = 0; k < rgb.size(); k += 3)
                rgb[k] = red;
            const std::vector<uint8_t> bytes = makeRgb8Png(4, 4, rgb);
            run.write(name, std::string(bytes.begin(), bytes.end()));
        };
        write("s/a.png", 200);
        write("s/b.png", 90);
        write("s/c.png", 50);
        write("m/x.png", 200);
        write("m/y.png", 90);
        fresh.addTextures(0, {{run.filePath("s"), ""}}, false, false);
        fresh.addTextures(1, {{run.filePath("m"), ""}}, false, false);
        fresh.optOperation_Click(c.operation);
        fresh.chkTurboMode_Click(c.turbo);
        ASSERT_EQ(fresh.cmdStart_Click().end, RunOutcome::End::Finished);
        EXPECT_EQ(sourceEntries(fresh.textureList(0)), c.entries);
        EXPECT_EQ(fresh.state().lists[0].countCaption, c.count);
        // The Match list's files were not touched: its entries stay.
        EXPECT_EQ(sourceEntries(fresh.textureList(1)), "x.png y.png ");
        clearTrashHome();
    }
}

// Undo Last Run after a Delete brings the trashed files back and their entries with them: into the very places
// they left while the list has not changed since the run; else where an addition of the file would put it, last
// under the folder entry of its folder, or at the end when no entry shows that folder any more.
struct RestoredEntriesCase
{
    const char* name;
    bool changedSince; // a file added to the list after the run
    const char* after;
};

class RestoredEntries : public WindowModelTest, public ::testing::WithParamInterface<RestoredEntriesCase>
{ };

TEST_P(RestoredEntries, ComeBackWithTheFilesAnUndoRestores)
{
    const RestoredEntriesCase& c = GetParam();
    setTrashHome(dir.mkdir("xdg-data"));
    png("s/a.png", 200);
    png("s/b.png", 90);
    png("s/c.png", 50);
    png("t/e.png", 120);
    png("u/z.png", 10);
    png("m/x.png", 200);
    png("m/y.png", 90);
    png("m/w.png", 120);
    addFolder(0, "s");
    addFolder(0, "t");
    addFolder(1, "m");
    model.optOperation_Click(3); // Delete
    model.chkTurboMode_Click(true);
    ASSERT_EQ(model.cmdStart_Click().end, RunOutcome::End::Finished);
    ASSERT_FALSE(dir.exists("s/a.png"));
    ASSERT_EQ(outlineOf(model.textureList(0)), "s\n  c.png\n");
    if (c.changedSince)
        model.addTextures(0, {{dir.filePath("u"), "z.png"}}, true, false);

    view.yes = true;
    model.mnuUndoLastRun_Click();
    ASSERT_TRUE(dir.exists("s/a.png"));
    ASSERT_TRUE(dir.exists("t/e.png"));
    EXPECT_EQ(outlineOf(model.textureList(0)), c.after);
    EXPECT_EQ(state().lists[0].countCaption, std::to_string(model.textureList(0).EntryCount()) + " Items");
    const TextureEntry* b = model.textureList(0).findByTag(dir.filePath("s/b.png"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Text(), "b.png");
    EXPECT_EQ(outlineOf(model.textureList(1)), "m\n  w.png\n  x.png\n  y.png\n");
    clearTrashHome();
}

INSTANTIATE_TEST_SUITE_P(Table, RestoredEntries,
    ::testing::Values(RestoredEntriesCase{"AsTheRunLeftIt", false, "s\n  a.png\n  b.png\n  c.png\nt\n  e.png\n"},
        RestoredEntriesCase{"ChangedSince", true, "s\n  c.png\n  a.png\n  b.png\nz.png\ne.png\n"}),
    [](const ::testing::TestParamInfo<RestoredEntriesCase>& info) { return info.param.name; });

// The copies an undo sends to the trash leave a list that shows them; a file the run had replaced, back from the
// trash in its place, keeps its entry, and so does the user's own file beside the copies.
TEST_F(WindowModelTest, TheEntriesOfTheCopiesAnUndoTrashesGo)
{
    setTrashHome(dir.mkdir("xdg-data"));
    png("s/a.png", 200);
    png("s/b.png", 90);
    png("m/x.png", 200);
    png("m/y.png", 90);
    png("out/b.png", 30);
    png("out/mine.png", 60);
    addFolder(0, "s");
    addFolder(1, "m");
    model.optOperation_Click(2); // Copy
    model.txtOutput_Change(dir.filePath("out"));
    model.chkTurboMode_Click(true);
    view.replaceAnswer = ReplaceAnswer::YesToAll;
    ASSERT_EQ(model.cmdStart_Click().end, RunOutcome::End::Finished);
    ASSERT_TRUE(dir.exists("out/a.png"));
    addFolder(1, "out");
    ASSERT_EQ(outlineOf(model.textureList(1)), "m\n  x.png\n  y.png\nout\n  a.png\n  b.png\n  mine.png\n");

    view.yes = true;
    model.mnuUndoLastRun_Click();
    ASSERT_FALSE(dir.exists("out/a.png"));
    EXPECT_EQ(outlineOf(model.textureList(1)), "m\n  x.png\n  y.png\nout\n  b.png\n  mine.png\n");
    EXPECT_EQ(outlineOf(model.textureList(0)), "s\n  a.png\n  b.png\n");
    clearTrashHome();
}

// During a paced run each list keeps the entry whose turn it is in view until the user scrolls away from it;
// back at that entry the list follows again, and a new run follows from its start wherever the lists were left.
TEST_F(WindowModelTest, ListsFollowTheTurnsUntilTheUserScrollsAway)
{
    for (const char* name : {"s/a.png", "s/b.png", "s/c.png", "s/d.png"})
        png(name, 200);
    png("m/x.png", 10);
    png("m/y.png", 20);
    png("m/z.png", 30);
    // The folder entries stand at position 1, the textures from 2 on; nothing matches, so every row is whole.
    addFolder(0, "s");
    addFolder(1, "m");
    using Shown = std::vector<std::pair<int, int32_t>>;
    std::vector<Shown> whileAway;
    view.steps = {
        [&]() {
            if (view.entriesShown.empty() || view.entriesShown.back() != std::pair<int, int32_t>(1, 3))
                return false;
            EXPECT_EQ(view.entriesShown, (Shown{{0, 2}, {1, 2}, {1, 3}}));
            model.tvwTextures_Scrolled(0, 4, 5); // away from the Source turn at 2
            model.tvwTextures_Scrolled(1, 1, 2); // away from the Match turn at 3
            view.entriesShown.clear();
            return true;
        },
        [&]() {
            if (model.runState().CurrentSourceEntry != 4)
                return false;
            // The turns went on into the part the user looks at, and still nothing moved the views.
            whileAway.push_back(view.entriesShown);
            model.tvwTextures_Scrolled(0, 3, 4); // back at the Source turn
            model.tvwTextures_Scrolled(1, 1, 4); // the whole Match list in view
            view.entriesShown.clear();
            return true;
        },
        [&]() {
            if (model.runState().CurrentSourceEntry != 5)
                return false;
            EXPECT_EQ(view.entriesShown, (Shown{{1, 3}, {1, 4}, {0, 5}, {1, 2}}));
            model.tvwTextures_Scrolled(0, 1, 2);
            model.tvwTextures_Scrolled(1, 3, 4);
            view.entriesShown.clear();
            return true;
        },
    };
    ASSERT_EQ(model.cmdStart_Click().end, RunOutcome::End::Finished);
    EXPECT_EQ(view.stepsDone, 3);
    EXPECT_EQ(whileAway, std::vector<Shown>{Shown{}});
    EXPECT_EQ(view.entriesShown, Shown{}) << "left away until the run ended";

    ASSERT_EQ(model.cmdStart_Click().end, RunOutcome::End::Finished);
    ASSERT_GE(view.entriesShown.size(), 2u);
    EXPECT_EQ(view.entriesShown[0], (std::pair<int, int32_t>(0, 2)));
    EXPECT_EQ(view.entriesShown[1], (std::pair<int, int32_t>(1, 2)));
    EXPECT_EQ(view.entriesShown.size(), 16u) << "4 Source turns and 3 Match turns each";

    // Turbo Mode shows no turns.
    view.entriesShown.clear();
    model.chkTurboMode_Click(true);
    ASSERT_EQ(model.cmdStart_Click().end, RunOutcome::End::Finished);
    EXPECT_EQ(view.entriesShown, Shown{});
}

// Clear and Remove (the Delete key too) of more than a few hundred entries ask first; a No keeps the list.
TEST_F(WindowModelTest, RemovingManyEntriesAsksFirst)
{
    struct Case
    {
        bool clear;
        int32_t textures; // in one folder entry
        bool yes;
        bool asks;
        int32_t left;
    };
    for (const Case& c :
        {Case{true, 299, false, false, 0}, Case{true, 300, false, true, 301}, Case{true, 300, true, true, 0},
            Case{false, 299, false, false, 0}, Case{false, 300, false, true, 301}, Case{false, 300, true, true, 0}}) {
        SCOPED_TRACE(std::string(c.clear ? "clear " : "remove ") + std::to_string(c.textures));
        RecordingView answers;
        answers.yes = c.yes;
        WindowModel fresh{answers};
        TextureList& list = fresh.textureList(0);
        TextureEntry* folder = list.AddEntry(0, EntryKind::Folder, "many", "DIR");
        for (int32_t k = 0; k < c.textures; ++k) {
            // Appended piece by piece: GCC 12's Release build takes "literal" + temporary for an overlapping copy.
            std::string name = "t";
            name += std::to_string(k);
            name += ".png";
            list.AddEntry(folder, EntryKind::Texture, "t.png", dir.filePath(name));
        }
        if (c.clear) {
            fresh.cmdClear_Click(0);
        } else {
            folder->setSelected(true);
            fresh.tvwTextures_DeleteKey(0);
        }
        ASSERT_EQ(answers.asked.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(answers.asked[0],
                std::string(c.clear ? "Clear" : "Remove") + "|Remove " + std::to_string(c.textures + 1)
                    + " entries from the list?");
        }
        EXPECT_EQ(list.EntryCount(), c.left);
    }
}
