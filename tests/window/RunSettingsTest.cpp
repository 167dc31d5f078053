#include "window/RunSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AllowsCase
{
    OperationKind operation;
    const char* panel;
    bool applyMirror;
    bool outputFolder;
    bool multipleMatches;
};

} // namespace

// Every operation greys out what it does not use, and the run gets the same word through the enabled flags.
TEST(RunSettings, EachOperationAllowsItsOwnOptions)
{
    const AllowsCase cases[] = {
        {OperationKind::Report, "Operation: Report", true, false, true},
        {OperationKind::Convert, "Operation: Convert", true, true, true},
        {OperationKind::Copy, "Operation: Copy", true, true, false},
        {OperationKind::Delete, "Operation: Delete", false, false, false},
    };
    for (const AllowsCase& c : cases) {
        SCOPED_TRACE(c.panel);
        const OperationAllows allows = operationAllows(c.operation);
        EXPECT_EQ(allows.applyMirror, c.applyMirror);
        EXPECT_EQ(allows.outputFolder, c.outputFolder);
        EXPECT_EQ(allows.multipleMatches, c.multipleMatches);
        EXPECT_EQ(operationPanelText(c.operation), c.panel);

        RunSettings settings;
        settings.operation = c.operation;
        settings.applyMirror = true;
        settings.multipleMatches = true;
        const RunOptions options = runOptionsFor(settings);
        EXPECT_EQ(options.operation, c.operation);
        EXPECT_TRUE(options.applyMirrorChecked);
        EXPECT_EQ(options.applyMirrorEnabled, c.applyMirror);
        EXPECT_TRUE(options.multipleMatchesChecked);
        EXPECT_EQ(options.multipleMatchesEnabled, c.multipleMatches);
    }
}

// The flags name the checked options in a fixed order, greyed out or not.
TEST(RunSettings, FlagsTextNamesTheCheckedOptionsInOrder)
{
    struct FlagsCase
    {
        bool multiple;
        bool ignore;
        bool mirror;
        const char* text;
    };
    const FlagsCase cases[] = {
        {false, false, false, "Flags: NONE"},
        {false, true, false, "Flags: IGNORE"},
        {true, false, false, "Flags: MULTIPLE"},
        {false, false, true, "Flags: MIRROR"},
        {true, true, false, "Flags: MULTIPLE + IGNORE"},
        {true, false, true, "Flags: MULTIPLE + MIRROR"},
        {false, true, true, "Flags: IGNORE + MIRROR"},
        {true, true, true, "Flags: MULTIPLE + IGNORE + MIRROR"},
    };
    for (const FlagsCase& c : cases) {
        RunSettings settings;
        settings.operation = OperationKind::Delete; // greys out MULTIPLE and MIRROR, which still show
        settings.multipleMatches = c.multiple;
        settings.ignoreStretch = c.ignore;
        settings.applyMirror = c.mirror;
        EXPECT_EQ(flagsText(settings), c.text);
        EXPECT_EQ(runOptionsFor(settings).flagsText, c.text);
    }
}

// A window just opened and the run's own defaults agree.
TEST(RunSettings, FreshSettingsGiveTheRunsDefaults)
{
    const RunOptions fromSettings = runOptionsFor(RunSettings{});
    const RunOptions defaults;
    EXPECT_EQ(fromSettings.flagsText, defaults.flagsText);
    EXPECT_EQ(fromSettings.tolerance, defaults.tolerance);
    EXPECT_EQ(fromSettings.ignoreStretch, defaults.ignoreStretch);
    EXPECT_EQ(fromSettings.operation, defaults.operation);
}

TEST(RunSettings, FoldersAndToleranceReachTheRunAsSet)
{
    RunSettings settings;
    settings.operation = OperationKind::Copy;
    settings.mirrorFolder = "/m\xff";
    settings.outputFolder = "/out";
    settings.tolerance = 128;
    const RunOptions options = runOptionsFor(settings);
    EXPECT_EQ(options.mirrorFolderText, "/m\xff");
    EXPECT_EQ(options.outputFolderText, "/out");
    EXPECT_EQ(options.tolerance, 128);
}
