#include "RunFixture.h"

#include "matching/ComparisonSurfaces.h"
#include "support/TextChecks.h"

namespace {

namespace {

const std::string kRule48 = std::string(48, '=');
const std::string kRule96 = std::string(96, '-');

// What the common ending of every run, finished or aborted, tells the window, in order.
const std::vector<std::string> kCommonEndingCalls = {
    "run ending",
    "flash",
    "flash",
    "run ended",
};

std::string header(const std::string& operation, int n, int m, const std::string& flags = std::string("Flags: IGNORE"))
{
    return std::string("[10:20:30] >> Starting operation: ") + operation + "\r\n"
        + ("\t   > Items to match: " + std::to_string(n) + "\r\n")
        + ("\t   > Items to scan: " + std::to_string(m) + "\r\n") + "\t   > " + flags + "\r\n" + kRule48 + "\r\n";
}

std::string summary(int64_t scanned, int matched, int64_t errors)
{
    return ("\t   > Textures Scanned: " + std::to_string(scanned) + "\r\n")
        + ("\t   > Textures Matched: " + std::to_string(matched) + "\r\n")
        + ("\t   > Errors: " + std::to_string(errors) + "\r\n") + kRule96 + "\r\n";
}

std::string matchedLine(const std::string& a, const std::string& b)
{
    return std::string("[10:20:30] Successfully matched '") + a + "' to '" + b + "'!\r\n";
}

std::string finishedLine(const std::string& elapsed)
{
    return std::string("[10:20:30] >> Process Finished in ") + elapsed + "!\r\n";
}

std::string abortedLine(const std::string& elapsed)
{
    return std::string("[10:20:30] >> [!] Process Aborted after ") + elapsed + "!\r\n";
}

// The elapsed text for a run whose clock moved by ms whole milliseconds.
std::string elapsedMs(int ms)
{
    return ("00:00:00, " + std::to_string(ms) + " ms, 0 µs");
}

// One 200 ms wait lasts 201 fake milliseconds: it returns once the clock has passed the end.
constexpr int kWaitMs = 201;

} // namespace

// --- Whole runs, to the letter ------------------------------------------------------------------------------

TEST_F(RunFixture, WholeRunReportIsExactFromHeaderToSummary)
{
    add(source, texture("src/a.png", kRed));
    const std::string bad = dir.write("src/bad.png", "not a png");
    add(source, bad);
    add(source, texture("src/b.png", kGreen));
    addFolder(match, "F");
    add(match, texture("m/F/x.png", kBlue), 1);
    add(match, texture("m/F/y.png", kRed), 1);
    const std::string broken = dir.write("m/broken.png", "\x89PNG\r\n\x1a\n garbage");
    add(match, broken);

    start();

    const std::string expected = header("Report", 3, 4) + matchedLine("a.png", "y.png") + "\r\n"
        + "[10:20:30] [!] Error loading file'bad.png'!\r\n" + "[!] Error: Can't open file '" + shown(bad) + "'!\r\n"
        + "[10:20:30] [!] Error loading file'broken.png'!\r\n" + "[!] Error: Can't open file '" + shown(broken)
        + "'!\r\n" + finishedLine(elapsedMs(3 * kWaitMs)) + summary(8, 1, 2);
    EXPECT_EQ(host.report, expected);
    EXPECT_EQ(keys(source), "MATCH,ERROR,MISMATCH");
    EXPECT_EQ(keys(match), "DIR,MISMATCH,MATCH,ERROR");
    EXPECT_EQ(outcome.end, RunOutcome::End::Finished);
    EXPECT_EQ(outcome.scanned, 8);
    EXPECT_EQ(outcome.matches, 1);
    EXPECT_EQ(outcome.errors, 2);
    // 8 of 12 pairs before the finish writes its own text.
    EXPECT_EQ(joined(host.scannedTexts, "/"),
        std::string("Scanned: 8.3%/Scanned: 16.7%/Scanned: 33.3%/Scanned: 41.7%/Scanned: 50.0%/Scanned: 58.3%/"
                    "Scanned: 66.7%"));
    EXPECT_EQ(host.panels[StatusPanel::Scanned], "Scanned: 100%");
    EXPECT_EQ(host.panels[StatusPanel::Matches], "Matches: 1");
    EXPECT_EQ(host.progressNow.tooltip, "Scanned: 8 of 12");
    EXPECT_EQ(host.matchLabel, "FINISHED!");
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_EQ(run.state().ScannedCount, 0);
    EXPECT_EQ(run.state().ErrorCount, 0);
}

TEST_F(RunFixture, WindowIsToldEverythingInOrder)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    const std::vector<std::string> expected = concatenated(
        {
            "run starting 1",
            std::string("report [10:20:30] >> Starting operation: Report\\n\t   > Items to match: 1\\n\t   > Items to "
                        "scan: 1\\n\t   > Flags: IGNORE\\n")
                + kRule48 + "\\n",
            "panel STATUS: Status: Matching textures...",
            "run started",
            "thumbnail 0 4x4 a.png",
            "thumbnail 1 4x4 m.png",
            "report [10:20:30] Successfully matched 'a.png' to 'm.png'!\\n\\n",
            "label MATCH #00c800",
            "progress 1 | Matches: 1 | Scanned: 100.0% | Scanned: 1 of 1",
            "panel SCANNED: Scanned: 100%",
            "panel STATUS: Status: Process finished!",
            "report [10:20:30] >> Process Finished in 00:00:00, 201 ms, 0 µs!\\n",
            "label FINISHED! #00b400",
            std::string("report \t   > Textures Scanned: 1\\n\t   > Textures Matched: 1\\n\t   > Errors: 0\\n")
                + kRule96 + "\\n",
        },
        kCommonEndingCalls);
    EXPECT_EQ(host.callLog, expected);
    // Opening wait (1001 passes), two inside the comparison, step 7, the 200 ms wait, and the flash.
    EXPECT_EQ(host.eventCount, 1001 + 2 + 1 + kWaitMs + 1);
    EXPECT_EQ(host.sleepsOfMs[1], 1001 + kWaitMs);
}

// --- The loop's examples and edge cases -------------------------------------------------------------------

TEST_F(RunFixture, FolderEntryInMatchListIsPassedOverAndCounted)
{
    add(source, texture("src/a.png", kRed));
    addFolder(match, "F");
    add(match, texture("m/x.png", kBlue), 1);
    add(match, texture("m/y.png", kRed), 1);

    start();

    EXPECT_EQ(host.barValues, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(keys(source), "MATCH");
    EXPECT_EQ(keys(match), "DIR,MISMATCH,MATCH");
    EXPECT_EQ(host.scannedTexts.back(), "Scanned: 100.0%");
    EXPECT_EQ(host.panels[StatusPanel::Scanned], "Scanned: 100%");
    EXPECT_TRUE(contains(host.report, summary(3, 1, 0)));
}

TEST_F(RunFixture, SecondIdenticalSourcePassesOverTheMatchedTexture)
{
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_EQ(keys(source), "MATCH,MISMATCH");
    EXPECT_EQ(keys(match), "MATCH");
    EXPECT_EQ(host.thumbnailCount, 3); // a, m, b: m is never loaded for b
    EXPECT_TRUE(contains(host.report, summary(2, 1, 0)));
}

TEST_F(RunFixture, MultipleMatchesWalkTheSourceThroughItsKeys)
{
    options.multipleMatchesChecked = true;
    KeyRecorder recorder;
    source.addObserver(&recorder);
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m1.png", kRed));
    add(match, texture("m/m2.png", kBlue));
    add(match, texture("m/m3.png", kRed));
    add(match, texture("m/m4.png", kRed));

    start();
    source.removeObserver(&recorder);

    EXPECT_EQ(recorder.changes,
        (std::vector<std::string>{"a.png:NEXT", "a.png:NEXTMATCH", "a.png:NEXT_M_MATCH", "a.png:M_MATCH"}));
    EXPECT_EQ(keys(match), "MATCH,MISMATCH,MATCH,MATCH");
    EXPECT_EQ(host.progressNow.matchesText, "Matches: 3");
    EXPECT_TRUE(contains(host.report, summary(4, 3, 0)));
}

TEST_F(RunFixture, MultipleMatchesFailingOperationAtTheSecondEndsTheTurn)
{
    options.multipleMatchesChecked = true;
    options.operation = OperationKind::Convert;
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kGreen));
    add(match, texture("m/m1.png", kRed));
    add(match, texture("m/m2.png", kRed));
    add(match, texture("m/m3.png", kRed));

    start();

    // The first match renamed a.png, so the second finds nothing to rename and the third is never compared.
    EXPECT_TRUE(contains(host.report, "> Renamed file 'a.png' to 'm1.png'.\r\n"));
    EXPECT_TRUE(contains(host.report, "[!] Error Renaming file 'a.png' to 'm2.png'.\r\n"));
    EXPECT_FALSE(contains(host.report, "'a.png' to 'm3.png'"));
    EXPECT_EQ(keys(source), "ERROR,MISMATCH");
    EXPECT_EQ(keys(match), "MATCH,MATCH,MISMATCH");
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kConvertedColor); // from the first, successful operation
    EXPECT_TRUE(exists("src/m1.png"));
    EXPECT_TRUE(exists("src/b.png"));
    // Row 1 stands at M x 1 = 3; b.png adds its one eligible pair and two passed-over ones.
    ASSERT_GE(host.barValues.size(), 3u);
    EXPECT_EQ(host.barValues[2], 3);
    EXPECT_TRUE(contains(host.report, summary(6, 2, 1)));
}

TEST_F(RunFixture, SourceFolderEntryAddsARowThenItsChildrenRun)
{
    addFolder(source, "F");
    add(source, texture("src/a.png", kRed), 1);
    add(source, texture("src/b.png", kGreen), 1);
    add(match, texture("m/m.png", kRed));
    add(match, texture("m/n.png", kGreen));

    start();

    EXPECT_EQ(keys(source), "DIR,MATCH,MATCH");
    EXPECT_EQ(keys(match), "MATCH,MATCH");
    EXPECT_EQ(host.barValues, (std::vector<int>{0, 4, 5, 6}));
    EXPECT_TRUE(contains(host.report, summary(6, 2, 0)));
}

TEST_F(RunFixture, SourceThatCannotBeOpenedIsOneErrorAndScansNothing)
{
    const std::string bad = dir.write("src/bad.png", "");
    add(source, bad);
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_EQ(keys(source), "ERROR");
    EXPECT_EQ(keys(match), "MISMATCH");
    EXPECT_EQ(occurrences(host.report, std::string("[!] Error: Can't open file '") + shown(bad) + "'!\r\n"), 1);
    EXPECT_EQ(occurrences(host.report, "] [!] Error loading file'bad.png'!\r\n"), 1);
    EXPECT_EQ(host.barValues, std::vector<int>{0});
    EXPECT_TRUE(contains(host.report, summary(0, 0, 1)));
}

TEST_F(RunFixture, MatchThatCannotBeOpenedIsRetriedByEverySource)
{
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kGreen));
    const std::string missing = dir.filePath("m/gone.png");
    add(match, missing);
    add(match, texture("m/m.png", kGreen));

    start();

    EXPECT_EQ(occurrences(host.report, std::string("[!] Error: Can't open file '") + shown(missing) + "'!\r\n"), 2);
    EXPECT_EQ(keys(match), "ERROR,MATCH");
    EXPECT_EQ(keys(source), "MISMATCH,MATCH");
    EXPECT_TRUE(contains(host.report, summary(4, 1, 2)));
}

TEST_F(RunFixture, TurboModeSwitchedOnMidRunDropsVerdictsAndWaitsFromTheNextStep)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m1.png", kBlue));
    add(match, texture("m/m2.png", kGreen));
    add(match, texture("m/m3.png", kYellow));
    // During the 200 ms wait of the first Match step.
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(1) && h.sleepsOfMs.at(1) == 1001 + 10; },
        [this] { host.turbo = true; });

    start();

    EXPECT_EQ(host.callsStartingWith("label MISMATCH").size(), 1);
    EXPECT_EQ(host.callsStartingWith("thumbnail"),
        std::vector<std::string>({"thumbnail 0 4x4 a.png", "thumbnail 1 4x4 m1.png"}));
    // The 200 ms wait of the step under way still runs out; none after it.
    EXPECT_EQ(host.sleepsOfMs[1], 1001 + kWaitMs);
    EXPECT_EQ(keys(match), "MISMATCH,MISMATCH,MISMATCH");
    EXPECT_TRUE(contains(host.report, finishedLine(elapsedMs(kWaitMs))));
}

TEST_F(RunFixture, TurboModeStillRunsEventsAfterEveryComparisonButNotOnPassedOverSteps)
{
    host.turbo = true;
    add(source, texture("src/a.png", kRed));
    addFolder(match, "F");
    add(match, texture("m/F/x.png", kBlue), 1);
    add(match, dir.filePath("m/gone.png"));
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_EQ(keys(match), "DIR,MISMATCH,ERROR,MATCH");
    // Opening wait (1001 passes); two comparisons with two event points inside and one at step 7 each; the
    // folder and the texture that cannot be opened go straight to the step's end; the flash.
    EXPECT_EQ(host.eventCount, 1001 + 2 * (2 + 1) + 1);
    EXPECT_EQ(host.sleepsOfMs[1], 1001);
    EXPECT_EQ(host.thumbnailCount, 0);
    EXPECT_EQ(host.callsStartingWith("label M").size(), 0);
    EXPECT_EQ(host.matchLabel, "FINISHED!");
    EXPECT_TRUE(contains(host.report, finishedLine(elapsedMs(0)) + summary(4, 1, 1)));
}

// --- Operations and the run folders -------------------------------------------------------------------------

TEST_F(RunFixture, ConvertWithoutOutputFolderRenamesInPlaceInGreen)
{
    options.operation = OperationKind::Convert;
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_FALSE(exists("src/a.png"));
    EXPECT_TRUE(exists("src/m.png"));
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kConvertedColor);
    EXPECT_FALSE(source.EntryAt(1)->Bold());
    EXPECT_EQ(keys(source), "MATCH");
}

TEST_F(RunFixture, ConvertWithOutputFolderCopiesThenRenamesTheCopyAndGoesBold)
{
    options.operation = OperationKind::Convert;
    options.outputFolderText = folder("out");
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_TRUE(exists("src/a.png"));
    EXPECT_TRUE(exists("out/m.png"));
    EXPECT_FALSE(exists("out/a.png"));
    EXPECT_TRUE(contains(host.report,
        matchedLine("a.png", "m.png") + "> Copied file 'a.png' to '" + shown(options.outputFolderText)
            + "'.\r\n> Renamed file 'a.png' to 'm.png'.\r\n\r\n"));
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kConvertedColor);
    EXPECT_TRUE(source.EntryAt(1)->Bold());
}

TEST_F(RunFixture, MirrorFolderIsActedOnByFileNameOnlyInBlue)
{
    options.operation = OperationKind::Convert;
    options.applyMirrorChecked = true;
    options.mirrorFolderText = folder("hd");
    add(source, texture("dump/sub/a.png", kRed));
    texture("hd/a.png", kGreen, 8, 8);
    texture("hd/sub/a.png", kGreen, 8, 8);
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_TRUE(exists("dump/sub/a.png"));
    EXPECT_TRUE(exists("hd/m.png"));
    EXPECT_FALSE(exists("hd/a.png"));
    EXPECT_TRUE(exists("hd/sub/a.png"));
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kMirrorConvertedColor);
}

TEST_F(RunFixture, DeleteSendsTheSourceToTheTrashInRed)
{
    options.operation = OperationKind::Delete;
    // Apply to Mirror is disabled for Delete: its folder is neither checked nor used.
    options.applyMirrorChecked = true;
    options.applyMirrorEnabled = false;
    options.mirrorFolderText = "/nowhere/at/all";
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_FALSE(exists("src/a.png"));
    EXPECT_TRUE(exists("xdg-data/Trash/files/a.png"));
    EXPECT_TRUE(contains(host.report, "> Deleted file 'a.png'.\r\n"));
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kDeletedColor);
    EXPECT_TRUE(run.state().MirrorFolder.empty());
}

TEST_F(RunFixture, AKeptFileIsASkipThatIsCountedAndIsNoError)
{
    options.operation = OperationKind::Copy;
    options.outputFolderText = folder("out");
    dir.write("out/a.png", "theirs");
    host.defaultYesNo = MessageAnswer::No;
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_EQ(host.callsStartingWith("message Confirm File Replace:").size(), 1);
    EXPECT_EQ(readFileBytes(dir.filePath("out/a.png")), "theirs");
    EXPECT_TRUE(contains(host.report,
        matchedLine("a.png", "m.png") + "> Skipped file 'a.png': the file of its name in '"
            + shown(options.outputFolderText) + "' was kept.\r\n\r\n"))
        << host.report;
    EXPECT_EQ(keys(source), "MATCH");
    EXPECT_EQ(keys(match), "MATCH");
    // Nothing was copied: the entry is not bold.
    EXPECT_FALSE(source.EntryAt(1)->Bold());
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kWindowTextColor);
    // The match counts, the kept file too, and no error.
    EXPECT_TRUE(contains(host.report, "\t   > Errors: 0\r\n\t   > Files Kept: 1\r\n" + std::string(96, '-')))
        << host.report;
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.kept, 1);
    EXPECT_EQ(host.matchLabel, "FINISHED!");
}

TEST_F(RunFixture, CopyGoesBoldAndKeepsTheColour)
{
    options.operation = OperationKind::Copy;
    options.multipleMatchesChecked = true;
    options.multipleMatchesEnabled = false; // Copy disables it: not in force
    options.outputFolderText = folder("out");
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m1.png", kRed));
    add(match, texture("m/m2.png", kRed));

    start();

    EXPECT_TRUE(exists("out/a.png"));
    EXPECT_TRUE(exists("src/a.png"));
    EXPECT_TRUE(source.EntryAt(1)->Bold());
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kWindowTextColor);
    EXPECT_EQ(keys(match), "MATCH,MISMATCH"); // first match ends the turn
}

// --- Start checks --------------------------------------------------------------------------------------------

struct RefusalCase
{
    const char* name;
    bool sourceEmpty;
    bool matchEmpty;
    OperationKind operation;
    const char* output; // relative to the test folder; "" empty, "-" missing folder
    bool mirror; // Apply to Mirror checked and enabled with a missing folder
    RunRefusal refusal;
    std::vector<std::string> calls;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartRefusal : public RunFixture, public ::testing::WithParamInterface<RefusalCase>
{ };

TEST_P(StartRefusal, ShowsOneMessageMovesTheFocusAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    if (!c.sourceEmpty)
        add(source, texture("src/a.png", kRed));
    if (!c.matchEmpty)
        add(match, texture("m/m.png", kRed));
    options.operation = c.operation;
    if (std::string(c.output) == std::string("-"))
        options.outputFolderText = dir.filePath("missing");
    else
        options.outputFolderText = c.output;
    if (c.mirror) {
        options.applyMirrorChecked = true;
        options.mirrorFolderText = dir.filePath("no-mirror");
    }

    start();

    EXPECT_EQ(host.callLog, c.calls);
    EXPECT_EQ(outcome.end, RunOutcome::End::Refused);
    EXPECT_EQ(outcome.refusal, c.refusal);
    // The message as the box showed it.
    ASSERT_FALSE(c.calls.empty());
    const std::string shown = c.calls.front();
    const std::size_t from = shown.find(": ") + 2;
    EXPECT_EQ(outcome.refusalMessage, shown.substr(from, shown.find(" [exclamation]") - from));
    EXPECT_TRUE(host.report.empty());
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_FALSE(run.state().StatesDirty);
    EXPECT_TRUE(run.state().MirrorFolder.empty());
    EXPECT_TRUE(run.state().OutputFolder.empty());
    EXPECT_EQ(host.eventCount, 0);
}

const std::vector<std::string> kInvalidOutput
    = {"message Invalid Output Folder: Please select a valid Output folder [exclamation] -> Ok",
        "refused InvalidOutputFolder"};

INSTANTIATE_TEST_SUITE_P(Cases, StartRefusal,
    ::testing::Values(
        RefusalCase{"EmptySource", true, false, OperationKind::Report, "", false, RunRefusal::NoSourceTextures,
            {"message Textures missing: Please add textures to attempt matching [exclamation] -> Ok",
                "refused NoSourceTextures"}},
        RefusalCase{"EmptyBoth", true, true, OperationKind::Report, "", false, RunRefusal::NoSourceTextures,
            {"message Textures missing: Please add textures to attempt matching [exclamation] -> Ok",
                "refused NoSourceTextures"}},
        RefusalCase{"EmptyMatch", false, true, OperationKind::Report, "", false, RunRefusal::NoMatchTextures,
            {"message Textures missing: Please add textures to match against [exclamation] -> Ok",
                "refused NoMatchTextures"}},
        RefusalCase{"CopyWithEmptyOutputText", false, false, OperationKind::Copy, "", false,
            RunRefusal::InvalidOutputFolder, kInvalidOutput},
        RefusalCase{"CopyWithMissingOutput", false, false, OperationKind::Copy, "-", false,
            RunRefusal::InvalidOutputFolder, kInvalidOutput},
        RefusalCase{"ConvertWithMissingOutput", false, false, OperationKind::Convert, "-", false,
            RunRefusal::InvalidOutputFolder, kInvalidOutput},
        RefusalCase{"MissingMirror", false, false, OperationKind::Convert, "", true, RunRefusal::InvalidMirrorFolder,
            {"message Invalid Mirror Textures Folder: Please select a valid Mirror Textures folder [exclamation] -> "
             "Ok",
                "refused InvalidMirrorFolder"}},
        // The mirror is checked first, so a bad mirror and a bad output folder show only the mirror's message.
        RefusalCase{"MirrorBeforeOutput", false, false, OperationKind::Copy, "-", true, RunRefusal::InvalidMirrorFolder,
            {"message Invalid Mirror Textures Folder: Please select a valid Mirror Textures folder [exclamation] -> "
             "Ok",
                "refused InvalidMirrorFolder"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(RunFixture, ReportAndDeleteIgnoreTheOutputText)
{
    options.outputFolderText = "/no/such/folder";
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kBlue));

    start();

    EXPECT_TRUE(contains(host.report, summary(1, 0, 0)));
    EXPECT_TRUE(run.state().OutputFolder.empty());
}

TEST_F(RunFixture, SecondRunResetsTheStatesBeforeMatching)
{
    options.operation = OperationKind::Convert;
    options.outputFolderText = folder("out");
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();
    EXPECT_FALSE(contains(host.report, "Resetting"));
    EXPECT_TRUE(source.EntryAt(1)->Bold());
    const auto firstRunCalls = static_cast<int64_t>(host.callLog.size());
    host.report.clear();

    options.operation = OperationKind::Report;
    start();

    EXPECT_TRUE(host.report.starts_with(
        header("Report", 1, 1) + "> Resetting texture states... Done!\r\n" + matchedLine("a.png", "m.png")));
    const std::vector<std::string> second = slice(host.callLog, firstRunCalls);
    const int64_t preparing = indexOf(second, "panel STATUS: Status: Preparing...");
    ASSERT_GE(preparing, 0);
    EXPECT_EQ(slice(second, preparing, 6),
        std::vector<std::string>(
            {"panel STATUS: Status: Preparing...", "busy 1", "report > Resetting texture states...", "report  Done!\\n",
                "busy 0", "panel STATUS: Status: Matching textures..."}));
    // The reset cleared the first run's style; Report leaves none.
    EXPECT_FALSE(source.EntryAt(1)->Bold());
    EXPECT_EQ(keys(match), "MATCH");
}

TEST_F(RunFixture, HeaderQuotesTheFlagsTextOfTheOptions)
{
    options.flagsText = "Flags: MULTIPLE + IGNORE + MIRROR";
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kBlue));

    start();

    EXPECT_TRUE(host.report.starts_with(header("Report", 1, 1, "Flags: MULTIPLE + IGNORE + MIRROR")));
}

// --- Pause, Stop and the events in between -----------------------------------------------------------------

namespace {

bool insideComparisonOf(const FakeRunHost& h, const std::string& matchName)
{
    return h.lastCall() == std::string("thumbnail 1 4x4 ") + matchName;
}

} // namespace

TEST_F(RunFixture, AbortedRunWritesAbortLineThenSummaryAndMarksUnreachedMatches)
{
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kGreen));
    add(match, texture("m/m1.png", kBlue));
    add(match, texture("m/m2.png", kGreen));
    // During the 200 ms wait of the first comparison.
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(1) && h.sleepsOfMs.at(1) == 1001 + 50; },
        [this] { run.cmdStart_Click(options); });

    start();

    EXPECT_EQ(host.report, header("Report", 2, 2) + abortedLine(elapsedMs(50)) + summary(0, 0, 0));
    EXPECT_FALSE(contains(host.callLog, "panel SCANNED: Scanned: 100%"));
    EXPECT_EQ(host.panels[StatusPanel::Status], "Status: Aborted!");
    EXPECT_EQ(host.matchLabel, "ABORTED!");
    EXPECT_EQ(host.matchLabelColour, RunColours::kRed);
    EXPECT_EQ(keys(source), "NEXT,IMG");
    EXPECT_EQ(keys(match), "MISMATCH,MISMATCH");
    // The question, then the abort's own lines and the common ending, in order; the loop adds nothing after.
    const std::vector<std::string> fromQuestion = slice(host.callLog,
        indexOf(host.callLog,
            std::string("message Abort?: Are you sure you wish to abort the process? [question] -> Yes")));
    const std::vector<std::string> expected = concatenated(
        {
            "message Abort?: Are you sure you wish to abort the process? [question] -> Yes",
            "panel STATUS: Status: Aborted!",
            "report [10:20:30] >> [!] Process Aborted after 00:00:00, 50 ms, 0 µs!\\n",
            "label ABORTED! #0000ff",
            std::string("report \t   > Textures Scanned: 0\\n\t   > Textures Matched: 0\\n\t   > Errors: 0\\n")
                + kRule96 + "\\n",
        },
        kCommonEndingCalls);
    EXPECT_EQ(fromQuestion, expected);
    EXPECT_EQ(outcome.end, RunOutcome::End::Aborted);
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_FALSE(run.state().AbortRequested);
}

TEST_F(RunFixture, StopDuringComparisonLetsTheStepFinishOnZeroedCounters)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m1.png", kBlue));
    add(match, texture("m/m2.png", kRed));
    add(match, texture("m/m3.png", kRed));
    host.at(
        [](const FakeRunHost& h) { return insideComparisonOf(h, "m2.png"); }, [this] { run.cmdStart_Click(options); });
    int32_t matchesAtVerdict = -1;
    int64_t scannedAtVerdict = -1;
    host.at([](const FakeRunHost& h) { return h.lastCall().starts_with("label MATCH"); },
        [&] {
            matchesAtVerdict = run.state().MatchCount;
            scannedAtVerdict = run.state().ScannedCount;
        });

    start();

    ASSERT_TRUE(host.allActionsDone());
    EXPECT_EQ(matchesAtVerdict, 1); // zeroed by the ending, then this match
    EXPECT_EQ(scannedAtVerdict, 3 * 1 - 1);
    EXPECT_EQ(host.report,
        header("Report", 1, 3) + abortedLine(elapsedMs(kWaitMs)) + summary(1, 0, 0) + matchedLine("a.png", "m2.png")
            + "\r\n");
    EXPECT_EQ(host.matchLabel, "MATCH"); // the verdict replaces "ABORTED!"
    EXPECT_EQ(keys(match), "MISMATCH,MATCH,MISMATCH");
    EXPECT_EQ(host.thumbnailCount, 3); // m3 is never loaded
    // The outcome gives the counts of the summary, not of the step that finished after it.
    EXPECT_EQ(outcome.end, RunOutcome::End::Aborted);
    EXPECT_EQ(outcome.scanned, 1);
    EXPECT_EQ(outcome.matches, 0);
    EXPECT_EQ(run.state().MatchCount, 0);
    EXPECT_EQ(run.state().ScannedCount, 0);
    EXPECT_FALSE(run.state().RunInProgress);
}

TEST_F(RunFixture, ClicksWhileTheRunUnwindsAreIgnored)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m1.png", kRed));
    add(match, texture("m/m2.png", kRed));
    host.at(
        [](const FakeRunHost& h) { return insideComparisonOf(h, "m1.png"); }, [this] { run.cmdStart_Click(options); });
    // After the abort, the remainder of the step runs events at step 7 and in its wait.
    host.at([](const FakeRunHost& h) { return h.lastCall().starts_with("label MATCH"); },
        [this] {
            run.cmdStart_Click(options);
            run.cmdPause_Click();
        });

    start();

    ASSERT_TRUE(host.allActionsDone());
    EXPECT_EQ(occurrences(host.report, "Starting operation"), 1);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.callsStartingWith("paused").size(), 0);
    EXPECT_FALSE(run.state().RunInProgress);

    // Once unwound, Start starts a new run.
    start();
    EXPECT_EQ(occurrences(host.report, "Starting operation"), 2);
    EXPECT_EQ(occurrences(host.report, "Process Finished"), 1);
}

TEST_F(RunFixture, PauseDuringOpeningWaitHoldsAtTheFirstMatchStep)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));
    host.atEvent(100, [this] { run.cmdPause_Click(); });
    std::string sourceKeyWhilePaused;
    int64_t thumbnailsWhilePaused = -1;
    int64_t openingSleeps = -1;
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 5; },
        [&] {
            sourceKeyWhilePaused = keys(source);
            thumbnailsWhilePaused = host.thumbnailCount;
            openingSleeps = host.sleepsOfMs[1];
            run.cmdPause_Click();
        });

    start();

    ASSERT_TRUE(host.allActionsDone());
    EXPECT_EQ(sourceKeyWhilePaused, "NEXT");
    EXPECT_EQ(thumbnailsWhilePaused, 1);
    EXPECT_EQ(openingSleeps, 1001); // the opening wait ran out first
    EXPECT_EQ(host.callsStartingWith("paused"), std::vector<std::string>({"paused 1", "paused 0"}));
    EXPECT_EQ(keys(source), "MATCH");
    EXPECT_TRUE(contains(host.report, finishedLine(elapsedMs(50 + kWaitMs))));
}

TEST_F(RunFixture, PauseAndResumeWithinOneWaitNeverHold)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m1.png", kBlue));
    add(match, texture("m/m2.png", kRed));
    host.at([](const FakeRunHost& h) { return h.lastCall().starts_with("label MISMATCH"); },
        [this] { run.cmdPause_Click(); });
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(1) && h.sleepsOfMs.at(1) == 1001 + 100; },
        [this] { run.cmdPause_Click(); });

    start();

    ASSERT_TRUE(host.allActionsDone());
    EXPECT_EQ(host.sleepsOfMs.count(10), 0u);
    EXPECT_EQ(keys(source), "MATCH");
    EXPECT_TRUE(contains(host.report, finishedLine(elapsedMs(2 * kWaitMs))));
}

TEST_F(RunFixture, StopWhilePausedAsksAndAbortsOnYes)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m1.png", kBlue));
    add(match, texture("m/m2.png", kRed));
    host.at([](const FakeRunHost& h) { return h.lastCall().starts_with("label MISMATCH"); },
        [this] { run.cmdPause_Click(); });
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 3; },
        [this] { run.cmdStart_Click(options); });

    start();

    ASSERT_TRUE(host.allActionsDone());
    EXPECT_EQ(host.messages, std::vector<std::string>{"Abort?|Are you sure you wish to abort the process?"});
    EXPECT_EQ(host.report, header("Report", 1, 2) + abortedLine(elapsedMs(kWaitMs + 30)) + summary(1, 0, 0));
    EXPECT_EQ(host.thumbnailCount, 2); // m2 is never loaded
    EXPECT_EQ(keys(match), "MISMATCH,MISMATCH");
    // Stopped while paused: the window is told the run ended, and never that it resumed.
    EXPECT_EQ(host.callsStartingWith("paused"), std::vector<std::string>({"paused 1"}));
    EXPECT_EQ(host.lastCall(), "run ended");
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_FALSE(run.state().RunActive);
}

TEST_F(RunFixture, StopWhilePausedAnsweredNoStaysPaused)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));
    host.yesNoAnswers = {MessageAnswer::No};
    host.atEvent(10, [this] { run.cmdPause_Click(); });
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 3; },
        [this] { run.cmdStart_Click(options); });
    bool stillPaused = false;
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 6; },
        [&] {
            stillPaused = !run.state().RunActive && run.state().RunInProgress;
            run.cmdPause_Click();
        });

    start();

    ASSERT_TRUE(host.allActionsDone());
    EXPECT_TRUE(stillPaused);
    EXPECT_EQ(occurrences(host.report, "Starting operation"), 1);
    EXPECT_FALSE(contains(host.report, "Aborted"));
    EXPECT_TRUE(contains(host.report, finishedLine(elapsedMs(60 + kWaitMs))));
}

// A stop that asks nothing (a close, an interrupt) ends the run as a Stop answered Yes does, paused or not;
// while the run ends, and outside a run, it does nothing.
TEST_F(RunFixture, RequestedStopAsksNothingAndEndsAsAConfirmedStop)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        TextureList sourceList(0);
        TextureList matchList(1);
        FakeRunHost fake;
        fake.wallTime = host.wallTime;
        fake.now = host.now;
        MatchRun stopped(fake, sourceList, matchList, decoder);
        add(sourceList, texture("src/a.png", kRed));
        add(matchList, texture("m/m1.png", kBlue));
        add(matchList, texture("m/m2.png", kRed));
        fake.at([](const FakeRunHost& h) { return h.lastCall().starts_with("label MISMATCH"); },
            [&] {
                if (paused)
                    stopped.cmdPause_Click();
                stopped.requestStop();
            });
        // The common ending lets events through: a second stop there must not end the run twice.
        fake.at([](const FakeRunHost& h) { return h.lastCall().starts_with("flash"); }, [&] { stopped.requestStop(); });

        const RunOutcome ended = stopped.cmdStart_Click(options);

        ASSERT_TRUE(fake.allActionsDone());
        EXPECT_TRUE(fake.messages.empty());
        EXPECT_EQ(ended.end, RunOutcome::End::Aborted);
        // Stopped at the event point right after the first verdict: that step is not counted.
        EXPECT_EQ(fake.report, header("Report", 1, 2) + abortedLine(elapsedMs(0)) + summary(0, 0, 0));
        EXPECT_EQ(fake.matchLabel, "ABORTED!");
        EXPECT_EQ(keys(matchList), "MISMATCH,MISMATCH");
        EXPECT_FALSE(stopped.state().RunInProgress);

        fake.report.clear();
        stopped.requestStop();
        EXPECT_TRUE(fake.report.empty());
    }
}

TEST_F(RunFixture, AbortDuringOpeningWaitEndsTheRunThere)
{
    // Not even a Source that cannot be opened lets the loop start.
    add(source, dir.write("src/bad.png", "x"));
    add(match, texture("m/m.png", kRed));
    host.atEvent(10, [this] { run.cmdStart_Click(options); });

    start();

    EXPECT_EQ(host.report, header("Report", 1, 1) + abortedLine(elapsedMs(0)) + summary(0, 0, 0));
    EXPECT_EQ(host.thumbnailCount, 0);
    EXPECT_FALSE(run.state().AbortRequested);
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_EQ(host.callsStartingWith("flash").size(), 2);

    // The next run starts clean and runs to its end.
    host.report.clear();
    start();
    EXPECT_TRUE(contains(host.report, "> Resetting texture states... Done!\r\n"));
    EXPECT_TRUE(contains(host.report, "Process Finished"));
    EXPECT_TRUE(host.report.ends_with(summary(0, 0, 1)));
}

struct NoAnswerCase
{
    const char* name;
    int point; // 0 opening wait, 1 inside a comparison, 2 at step 7, 3 while paused
};

void PrintTo(const NoAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class AbortAnsweredNo : public RunFixture, public ::testing::WithParamInterface<NoAnswerCase>
{ };

TEST_P(AbortAnsweredNo, ChangesNothing)
{
    options.operation = OperationKind::Convert;
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kGreen));
    add(match, texture("m/m1.png", kGreen));
    add(match, texture("m/m2.png", kRed));
    host.defaultYesNo = MessageAnswer::No;
    auto stop = [this] { run.cmdStart_Click(options); };
    switch (GetParam().point) {
    case 0:
        host.atEvent(500, stop);
        break;
    case 1:
        host.at([](const FakeRunHost& h) { return insideComparisonOf(h, "m2.png"); }, stop);
        break;
    case 2:
        host.at([](const FakeRunHost& h) { return h.lastCall().starts_with("label"); }, stop);
        break;
    default:
        host.atEvent(20, [this] { run.cmdPause_Click(); });
        host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 1; }, stop);
        host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 2; },
            [this] { run.cmdPause_Click(); });
        break;
    }

    start();

    ASSERT_TRUE(host.allActionsDone());
    ASSERT_EQ(host.messages.size(), 1u);
    const int pausedMs = GetParam().point == 3 ? 20 : 0;
    EXPECT_EQ(host.report,
        header("Convert", 2, 2) + matchedLine("a.png", "m2.png") + "> Renamed file 'a.png' to 'm2.png'.\r\n\r\n"
            + matchedLine("b.png", "m1.png") + "> Renamed file 'b.png' to 'm1.png'.\r\n\r\n"
            + finishedLine(elapsedMs(3 * kWaitMs + pausedMs)) + summary(4, 2, 0));
    EXPECT_EQ(keys(source), "MATCH,MATCH");
    EXPECT_TRUE(exists("src/m1.png"));
    EXPECT_TRUE(exists("src/m2.png"));
}

INSTANTIATE_TEST_SUITE_P(Points, AbortAnsweredNo,
    ::testing::Values(NoAnswerCase{"OpeningWait", 0}, NoAnswerCase{"InsideComparison", 1},
        NoAnswerCase{"AfterVerdict", 2}, NoAnswerCase{"WhilePaused", 3}),
    [](const ::testing::TestParamInfo<NoAnswerCase>& info) { return std::string(info.param.name); });

TEST_F(RunFixture, PreviewDuringPauseCannotChangeWhatTheRunCompares)
{
    options.operation = OperationKind::Convert;
    const std::string a = texture("src/a.png", kRed);
    const std::string b = texture("src/b.png", kBlue);
    add(source, a);
    add(source, b);
    add(match, texture("m/m1.png", kBlue));
    add(match, texture("m/m2.png", kRed));
    ComparisonSurfaces window;
    host.atEvent(10, [this] { run.cmdPause_Click(); });
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 2; },
        [&] {
            // The window previews b.png through the shared decoder into its own comparison surface.
            ASSERT_EQ(decoder.LoadPNGFile(b), 0);
            window.ShowInCompareBox(0, decoder);
            run.cmdPause_Click();
        });

    start();

    ASSERT_TRUE(host.allActionsDone());
    EXPECT_TRUE(contains(host.report, matchedLine("a.png", "m2.png")));
    EXPECT_TRUE(contains(host.report, matchedLine("b.png", "m1.png")));
    EXPECT_FALSE(contains(host.report, matchedLine("a.png", "m1.png")));
    EXPECT_TRUE(exists("src/m2.png"));
    EXPECT_TRUE(exists("src/m1.png"));
}

TEST_F(RunFixture, TwoRunsPausedResumedAbortedThenFinished)
{
    options.operation = OperationKind::Convert;
    options.outputFolderText = folder("out");
    const std::string out = shown(options.outputFolderText);
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kGreen));
    add(source, texture("src/c.png", kBlue));
    add(match, texture("m/ma.png", kRed));
    add(match, texture("m/mb.png", kGreen));
    add(match, texture("m/mc.png", kBlue));
    const auto converted = [&out](const char* s, const char* m) {
        return matchedLine(s, m) + "> Copied file '" + s + "' to '" + out + "'.\r\n> Renamed file '" + s + "' to '" + m
            + "'.\r\n\r\n";
    };
    // Pause in the first comparison's wait, resume in the next step's pause wait, stop inside b's comparison.
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(1) && h.sleepsOfMs.at(1) == 1001 + 50; },
        [this] { run.cmdPause_Click(); });
    host.at([](const FakeRunHost& h) { return h.sleepsOfMs.count(10) && h.sleepsOfMs.at(10) == 3; },
        [this] { run.cmdPause_Click(); });
    host.at(
        [](const FakeRunHost& h) { return insideComparisonOf(h, "mb.png"); }, [this] { run.cmdStart_Click(options); });

    start();

    ASSERT_TRUE(host.allActionsDone());
    // The interrupted step still converts b.png, after the summary.
    EXPECT_EQ(host.report,
        header("Convert", 3, 3) + converted("a.png", "ma.png") + abortedLine(elapsedMs(kWaitMs + 30)) + summary(4, 1, 0)
            + converted("b.png", "mb.png"));
    EXPECT_EQ(keys(source), "MATCH,MATCH,IMG");
    EXPECT_EQ(keys(match), "MATCH,MATCH,MISMATCH");
    EXPECT_TRUE(source.EntryAt(1)->Bold());
    EXPECT_EQ(source.EntryAt(2)->ForeColor(), kConvertedColor);
    EXPECT_TRUE(exists("out/ma.png"));
    EXPECT_TRUE(exists("out/mb.png"));
    EXPECT_FALSE(exists("out/c.png"));

    host.report.clear();
    options.operation = OperationKind::Report;
    start();

    EXPECT_EQ(host.report,
        header("Report", 3, 3) + "> Resetting texture states... Done!\r\n" + matchedLine("a.png", "ma.png") + "\r\n"
            + matchedLine("b.png", "mb.png") + "\r\n" + matchedLine("c.png", "mc.png") + "\r\n"
            + finishedLine(elapsedMs(3 * kWaitMs)) + summary(9, 3, 0));
    EXPECT_EQ(keys(source), "MATCH,MATCH,MATCH");
    EXPECT_EQ(keys(match), "MATCH,MATCH,MATCH");
    for (int32_t p = 1; p <= 3; ++p) {
        EXPECT_FALSE(source.EntryAt(p)->Bold());
        EXPECT_EQ(source.EntryAt(p)->ForeColor(), kWindowTextColor);
    }
    EXPECT_TRUE(exists("src/a.png"));
    EXPECT_TRUE(exists("src/b.png"));
    EXPECT_TRUE(exists("src/c.png"));
    EXPECT_FALSE(exists("out/a.png"));
    EXPECT_FALSE(run.state().RunInProgress);
}

TEST_F(RunFixture, FinishWhilePausedRestoresThePauseButton)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kBlue));
    // Paused during the last step's wait: no Match step follows, so the loop ends.
    host.at([](const FakeRunHost& h) { return h.lastCall().starts_with("label MISMATCH"); },
        [this] { run.cmdPause_Click(); });

    start();

    EXPECT_TRUE(contains(host.report, "Process Finished"));
    EXPECT_EQ(host.callsStartingWith("paused"), std::vector<std::string>({"paused 1"}));
    EXPECT_EQ(host.lastCall(), "run ended");
    EXPECT_FALSE(run.state().RunActive);
}

struct ComparisonCase
{
    const char* name;
    uint32_t matchColour;
    int matchHeight;
    uint8_t tolerance;
    bool ignoreStretch;
    bool matched;
};

void PrintTo(const ComparisonCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComparisonSettings : public RunFixture, public ::testing::WithParamInterface<ComparisonCase>
{ };

TEST_P(ComparisonSettings, ReachTheComparison)
{
    const ComparisonCase& c = GetParam();
    options.tolerance = c.tolerance;
    options.ignoreStretch = c.ignoreStretch;
    add(source, texture("src/a.png", 0x646464));
    add(match, texture("m/m.png", c.matchColour, 4, c.matchHeight));

    start();

    EXPECT_EQ(keys(match), c.matched ? "MATCH" : "MISMATCH");
}

INSTANTIATE_TEST_SUITE_P(Cases, ComparisonSettings,
    ::testing::Values(ComparisonCase{"WithinTolerance", 0x6C6464, 4, 8, true, true},
        ComparisonCase{"BeyondTolerance", 0x6C6464, 4, 7, true, false},
        ComparisonCase{"StretchIgnored", 0x646464, 5, 0, true, true},
        ComparisonCase{"StretchNotIgnored", 0x646464, 5, 0, false, false}),
    [](const ::testing::TestParamInfo<ComparisonCase>& info) { return std::string(info.param.name); });

TEST_F(RunFixture, PauseOutsideARunDoesNothing)
{
    run.cmdPause_Click();
    EXPECT_TRUE(host.callLog.empty());
    EXPECT_FALSE(run.state().RunActive);
}

} // namespace
