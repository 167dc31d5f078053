#include "RunFixture.h"

#include "matching/ComparisonSurfaces.h"
#include "support/QtText.h"

#include <QDir>

namespace {

namespace {

const QString kRule48 = QString(48, QLatin1Char('='));
const QString kRule96 = QString(96, QLatin1Char('-'));

// What the common ending of every run, finished or aborted, tells the window, in order.
const QStringList kCommonEndingCalls = {
    "run ending",
    "flash",
    "flash",
    "run ended",
};

QString header(const QString& operation, int n, int m, const QString& flags = QStringLiteral("Flags: IGNORE"))
{
    return QStringLiteral("[10:20:30] >> Starting operation: ") + operation + QStringLiteral("\r\n")
        + QStringLiteral("\t   > Items to match: %1\r\n").arg(n) + QStringLiteral("\t   > Items to scan: %1\r\n").arg(m)
        + QStringLiteral("\t   > ") + flags + QStringLiteral("\r\n") + kRule48 + QStringLiteral("\r\n");
}

QString summary(int64_t scanned, int matched, int64_t errors)
{
    return QStringLiteral("\t   > Textures Scanned: %1\r\n").arg(scanned)
        + QStringLiteral("\t   > Textures Matched: %1\r\n").arg(matched)
        + QStringLiteral("\t   > Errors: %1\r\n").arg(errors) + kRule96 + QStringLiteral("\r\n");
}

QString matchedLine(const QString& a, const QString& b)
{
    return QStringLiteral("[10:20:30] Successfully matched '") + a + QStringLiteral("' to '") + b
        + QStringLiteral("'!\r\n");
}

QString finishedLine(const QString& elapsed)
{
    return QStringLiteral("[10:20:30] >> Process Finished in ") + elapsed + QStringLiteral("!\r\n");
}

QString abortedLine(const QString& elapsed)
{
    return QStringLiteral("[10:20:30] >> [!] Process Aborted after ") + elapsed + QStringLiteral("!\r\n");
}

// The elapsed text for a run whose clock moved by ms whole milliseconds.
QString elapsedMs(int ms)
{
    return QStringLiteral("00:00:00, %1 ms, 0 µs").arg(ms);
}

// One 200 ms wait lasts 201 fake milliseconds: it returns once the clock has passed the end.
constexpr int kWaitMs = 201;

} // namespace

// --- Whole runs, to the letter ------------------------------------------------------------------------------

TEST_F(RunFixture, WholeRunReportIsExactFromHeaderToSummary)
{
    add(source, texture("src/a.png", kRed));
    const std::string bad = nativePath(dir.write(QStringLiteral("src/bad.png"), "not a png"));
    add(source, bad);
    add(source, texture("src/b.png", kGreen));
    addFolder(match, "F");
    add(match, texture("m/F/x.png", kBlue), 1);
    add(match, texture("m/F/y.png", kRed), 1);
    const std::string broken = nativePath(dir.write(QStringLiteral("m/broken.png"), "\x89PNG\r\n\x1a\n garbage"));
    add(match, broken);

    start();

    const QString expected = header(QStringLiteral("Report"), 3, 4) + matchedLine("a.png", "y.png")
        + QStringLiteral("\r\n") + QStringLiteral("[10:20:30] [!] Error loading file'bad.png'!\r\n")
        + QStringLiteral("[!] Error: Can't open file '") + shown(bad) + QStringLiteral("'!\r\n")
        + QStringLiteral("[10:20:30] [!] Error loading file'broken.png'!\r\n")
        + QStringLiteral("[!] Error: Can't open file '") + shown(broken) + QStringLiteral("'!\r\n")
        + finishedLine(elapsedMs(3 * kWaitMs)) + summary(8, 1, 2);
    EXPECT_EQ(toQt(host.report), expected);
    EXPECT_EQ(keys(source), "MATCH,ERROR,MISMATCH");
    EXPECT_EQ(keys(match), "DIR,MISMATCH,MATCH,ERROR");
    EXPECT_EQ(outcome.end, RunOutcome::End::Finished);
    EXPECT_EQ(outcome.scanned, 8);
    EXPECT_EQ(outcome.matches, 1);
    EXPECT_EQ(outcome.errors, 2);
    // 8 of 12 pairs before the finish writes its own text.
    EXPECT_EQ(toQt(host.scannedTexts).join(QLatin1Char('/')),
        QStringLiteral("Scanned: 8.3%/Scanned: 16.7%/Scanned: 33.3%/Scanned: 41.7%/Scanned: 50.0%/Scanned: 58.3%/"
                       "Scanned: 66.7%"));
    EXPECT_EQ(toQt(host.panels[StatusPanel::Scanned]), QStringLiteral("Scanned: 100%"));
    EXPECT_EQ(toQt(host.panels[StatusPanel::Matches]), QStringLiteral("Matches: 1"));
    EXPECT_EQ(toQt(host.progressNow.tooltip), QStringLiteral("Scanned: 8 of 12"));
    EXPECT_EQ(toQt(host.matchLabel), QStringLiteral("FINISHED!"));
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_EQ(run.state().ScannedCount, 0);
    EXPECT_EQ(run.state().ErrorCount, 0);
}

TEST_F(RunFixture, WindowIsToldEverythingInOrder)
{
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    const QStringList expected = QStringList{
        "run starting 1",
        QStringLiteral("report [10:20:30] >> Starting operation: Report\\n\t   > Items to match: 1\\n\t   > Items to "
                       "scan: 1\\n\t   > Flags: IGNORE\\n")
            + kRule48 + QStringLiteral("\\n"),
        "panel STATUS: Status: Matching textures...",
        "run started",
        "thumbnail 0 4x4 a.png",
        "thumbnail 1 4x4 m.png",
        "report [10:20:30] Successfully matched 'a.png' to 'm.png'!\\n\\n",
        "label MATCH #00c800",
        "progress 1 | Matches: 1 | Scanned: 100.0% | Scanned: 1 of 1",
        "panel SCANNED: Scanned: 100%",
        "panel STATUS: Status: Process finished!",
        QStringLiteral("report [10:20:30] >> Process Finished in 00:00:00, 201 ms, 0 µs!\\n"),
        "label FINISHED! #00b400",
        QStringLiteral("report \t   > Textures Scanned: 1\\n\t   > Textures Matched: 1\\n\t   > Errors: 0\\n") + kRule96
            + QStringLiteral("\\n"),
    } + kCommonEndingCalls;
    EXPECT_EQ(toQt(host.callLog), expected);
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
    EXPECT_EQ(toQt(host.scannedTexts).back(), QStringLiteral("Scanned: 100.0%"));
    EXPECT_EQ(toQt(host.panels[StatusPanel::Scanned]), QStringLiteral("Scanned: 100%"));
    EXPECT_TRUE(toQt(host.report).contains(summary(3, 1, 0)));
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
    EXPECT_TRUE(toQt(host.report).contains(summary(2, 1, 0)));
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
    EXPECT_EQ(toQt(host.progressNow.matchesText), QStringLiteral("Matches: 3"));
    EXPECT_TRUE(toQt(host.report).contains(summary(4, 3, 0)));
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
    EXPECT_TRUE(toQt(host.report).contains(QStringLiteral("> Renamed file 'a.png' to 'm1.png'.\r\n")));
    EXPECT_TRUE(toQt(host.report).contains(QStringLiteral("[!] Error Renaming file 'a.png' to 'm2.png'.\r\n")));
    EXPECT_FALSE(toQt(host.report).contains(QStringLiteral("'a.png' to 'm3.png'")));
    EXPECT_EQ(keys(source), "ERROR,MISMATCH");
    EXPECT_EQ(keys(match), "MATCH,MATCH,MISMATCH");
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kConvertedColor); // from the first, successful operation
    EXPECT_TRUE(exists("src/m1.png"));
    EXPECT_TRUE(exists("src/b.png"));
    // Row 1 stands at M x 1 = 3; b.png adds its one eligible pair and two passed-over ones.
    ASSERT_GE(host.barValues.size(), 3u);
    EXPECT_EQ(host.barValues[2], 3);
    EXPECT_TRUE(toQt(host.report).contains(summary(6, 2, 1)));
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
    EXPECT_TRUE(toQt(host.report).contains(summary(6, 2, 0)));
}

TEST_F(RunFixture, SourceThatCannotBeOpenedIsOneErrorAndScansNothing)
{
    const std::string bad = nativePath(dir.write(QStringLiteral("src/bad.png"), ""));
    add(source, bad);
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_EQ(keys(source), "ERROR");
    EXPECT_EQ(keys(match), "MISMATCH");
    EXPECT_EQ(
        toQt(host.report).count(QStringLiteral("[!] Error: Can't open file '") + shown(bad) + QStringLiteral("'!\r\n")),
        1);
    EXPECT_EQ(toQt(host.report).count(QStringLiteral("] [!] Error loading file'bad.png'!\r\n")), 1);
    EXPECT_EQ(host.barValues, std::vector<int>{0});
    EXPECT_TRUE(toQt(host.report).contains(summary(0, 0, 1)));
}

TEST_F(RunFixture, MatchThatCannotBeOpenedIsRetriedByEverySource)
{
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kGreen));
    const std::string missing = dir.filePath(QStringLiteral("m/gone.png")).toStdString();
    add(match, missing);
    add(match, texture("m/m.png", kGreen));

    start();

    EXPECT_EQ(toQt(host.report)
                  .count(QStringLiteral("[!] Error: Can't open file '") + shown(missing) + QStringLiteral("'!\r\n")),
        2);
    EXPECT_EQ(keys(match), "ERROR,MATCH");
    EXPECT_EQ(keys(source), "MISMATCH,MATCH");
    EXPECT_TRUE(toQt(host.report).contains(summary(4, 1, 2)));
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
    EXPECT_EQ(
        toQt(host.callsStartingWith("thumbnail")), QStringList({"thumbnail 0 4x4 a.png", "thumbnail 1 4x4 m1.png"}));
    // The 200 ms wait of the step under way still runs out; none after it.
    EXPECT_EQ(host.sleepsOfMs[1], 1001 + kWaitMs);
    EXPECT_EQ(keys(match), "MISMATCH,MISMATCH,MISMATCH");
    EXPECT_TRUE(toQt(host.report).contains(finishedLine(elapsedMs(kWaitMs))));
}

TEST_F(RunFixture, TurboModeStillRunsEventsAfterEveryComparisonButNotOnPassedOverSteps)
{
    host.turbo = true;
    add(source, texture("src/a.png", kRed));
    addFolder(match, "F");
    add(match, texture("m/F/x.png", kBlue), 1);
    add(match, dir.filePath(QStringLiteral("m/gone.png")).toStdString());
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_EQ(keys(match), "DIR,MISMATCH,ERROR,MATCH");
    // Opening wait (1001 passes); two comparisons with two event points inside and one at step 7 each; the
    // folder and the texture that cannot be opened go straight to the step's end; the flash.
    EXPECT_EQ(host.eventCount, 1001 + 2 * (2 + 1) + 1);
    EXPECT_EQ(host.sleepsOfMs[1], 1001);
    EXPECT_EQ(host.thumbnailCount, 0);
    EXPECT_EQ(host.callsStartingWith("label M").size(), 0);
    EXPECT_EQ(toQt(host.matchLabel), QStringLiteral("FINISHED!"));
    EXPECT_TRUE(toQt(host.report).contains(finishedLine(elapsedMs(0)) + summary(4, 1, 1)));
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
    EXPECT_TRUE(toQt(host.report)
                    .contains(matchedLine("a.png", "m.png") + QStringLiteral("> Copied file 'a.png' to '")
                        + shown(options.outputFolderText)
                        + QStringLiteral("'.\r\n> Renamed file 'a.png' to 'm.png'.\r\n\r\n")));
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
    EXPECT_TRUE(toQt(host.report).contains(QStringLiteral("> Deleted file 'a.png'.\r\n")));
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kDeletedColor);
    EXPECT_TRUE(run.state().MirrorFolder.empty());
}

TEST_F(RunFixture, RefusedReplaceIsAFailedOperationThatLeavesTheSourceUnstyled)
{
    options.operation = OperationKind::Copy;
    options.outputFolderText = folder("out");
    dir.write(QStringLiteral("out/a.png"), "theirs");
    host.defaultYesNo = MessageAnswer::No;
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();

    EXPECT_EQ(host.callsStartingWith("message Confirm File Replace:").size(), 1);
    EXPECT_EQ(readWholeFile(dir.filePath(QStringLiteral("out/a.png"))), QByteArray("theirs"));
    EXPECT_TRUE(toQt(host.report)
                    .contains(matchedLine("a.png", "m.png") + QStringLiteral("[!] Error Copying file 'a.png' to '")
                        + shown(options.outputFolderText) + QStringLiteral("'.\r\n\r\n")));
    EXPECT_EQ(keys(source), "ERROR");
    EXPECT_EQ(keys(match), "MATCH");
    EXPECT_FALSE(source.EntryAt(1)->Bold());
    EXPECT_EQ(source.EntryAt(1)->ForeColor(), kWindowTextColor);
    // The match still counts, and so does the error.
    EXPECT_TRUE(toQt(host.report).contains(summary(1, 1, 1)));
    EXPECT_EQ(toQt(host.matchLabel), QStringLiteral("FINISHED!"));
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
    QStringList calls;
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
    if (QString::fromLatin1(c.output) == QStringLiteral("-"))
        options.outputFolderText = dir.filePath(QStringLiteral("missing")).toStdString();
    else
        options.outputFolderText = c.output;
    if (c.mirror) {
        options.applyMirrorChecked = true;
        options.mirrorFolderText = dir.filePath(QStringLiteral("no-mirror")).toStdString();
    }

    start();

    EXPECT_EQ(toQt(host.callLog), c.calls);
    EXPECT_EQ(outcome.end, RunOutcome::End::Refused);
    EXPECT_EQ(outcome.refusal, c.refusal);
    // The message as the box showed it.
    ASSERT_FALSE(c.calls.isEmpty());
    const QString shown = c.calls.front();
    const qsizetype from = shown.indexOf(QStringLiteral(": ")) + 2;
    EXPECT_EQ(QString::fromStdString(outcome.refusalMessage),
        shown.mid(from, shown.indexOf(QStringLiteral(" [exclamation]")) - from));
    EXPECT_TRUE(host.report.empty());
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_FALSE(run.state().StatesDirty);
    EXPECT_TRUE(run.state().MirrorFolder.empty());
    EXPECT_TRUE(run.state().OutputFolder.empty());
    EXPECT_EQ(host.eventCount, 0);
}

const QStringList kInvalidOutput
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

    EXPECT_TRUE(toQt(host.report).contains(summary(1, 0, 0)));
    EXPECT_TRUE(run.state().OutputFolder.empty());
}

TEST_F(RunFixture, SecondRunResetsTheStatesBeforeMatching)
{
    options.operation = OperationKind::Convert;
    options.outputFolderText = folder("out");
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kRed));

    start();
    EXPECT_FALSE(toQt(host.report).contains(QStringLiteral("Resetting")));
    EXPECT_TRUE(source.EntryAt(1)->Bold());
    const qsizetype firstRunCalls = host.callLog.size();
    host.report.clear();

    options.operation = OperationKind::Report;
    start();

    EXPECT_TRUE(toQt(host.report)
                    .startsWith(header(QStringLiteral("Report"), 1, 1)
                        + QStringLiteral("> Resetting texture states... Done!\r\n") + matchedLine("a.png", "m.png")));
    const QStringList second = toQt(host.callLog).mid(firstRunCalls);
    const qsizetype preparing = second.indexOf(QStringLiteral("panel STATUS: Status: Preparing..."));
    ASSERT_GE(preparing, 0);
    EXPECT_EQ(second.mid(preparing, 6),
        QStringList({"panel STATUS: Status: Preparing...", "busy 1", "report > Resetting texture states...",
            "report  Done!\\n", "busy 0", "panel STATUS: Status: Matching textures..."}));
    // The reset cleared the first run's style; Report leaves none.
    EXPECT_FALSE(source.EntryAt(1)->Bold());
    EXPECT_EQ(keys(match), "MATCH");
}

TEST_F(RunFixture, HeaderQuotesTheFlagsPanelAsItStands)
{
    host.panels[StatusPanel::Flags] = "Flags: MULTIPLE + IGNORE + MIRROR";
    add(source, texture("src/a.png", kRed));
    add(match, texture("m/m.png", kBlue));

    start();

    EXPECT_TRUE(
        toQt(host.report)
            .startsWith(header(QStringLiteral("Report"), 1, 1, QStringLiteral("Flags: MULTIPLE + IGNORE + MIRROR"))));
}

// --- Pause, Stop and the events in between -----------------------------------------------------------------

namespace {

bool insideComparisonOf(const FakeRunHost& h, const QString& matchName)
{
    return toQt(h.lastCall()) == QStringLiteral("thumbnail 1 4x4 ") + matchName;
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

    EXPECT_EQ(
        toQt(host.report), header(QStringLiteral("Report"), 2, 2) + abortedLine(elapsedMs(50)) + summary(0, 0, 0));
    EXPECT_FALSE(toQt(host.callLog).contains(QStringLiteral("panel SCANNED: Scanned: 100%")));
    EXPECT_EQ(toQt(host.panels[StatusPanel::Status]), QStringLiteral("Status: Aborted!"));
    EXPECT_EQ(toQt(host.matchLabel), QStringLiteral("ABORTED!"));
    EXPECT_EQ(host.matchLabelColour, RunColours::kRed);
    EXPECT_EQ(keys(source), "NEXT,IMG");
    EXPECT_EQ(keys(match), "MISMATCH,MISMATCH");
    // The question, then the abort's own lines and the common ending, in order; the loop adds nothing after.
    const QStringList fromQuestion
        = toQt(host.callLog)
              .mid(toQt(host.callLog)
                       .indexOf(QStringLiteral(
                           "message Abort?: Are you sure you wish to abort the process? [question] -> Yes")));
    const QStringList expected = QStringList{
        "message Abort?: Are you sure you wish to abort the process? [question] -> Yes",
        "panel STATUS: Status: Aborted!",
        QStringLiteral("report [10:20:30] >> [!] Process Aborted after 00:00:00, 50 ms, 0 µs!\\n"),
        "label ABORTED! #0000ff",
        QStringLiteral("report \t   > Textures Scanned: 0\\n\t   > Textures Matched: 0\\n\t   > Errors: 0\\n") + kRule96
            + QStringLiteral("\\n"),
    } + kCommonEndingCalls;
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
    EXPECT_EQ(toQt(host.report),
        header(QStringLiteral("Report"), 1, 3) + abortedLine(elapsedMs(kWaitMs)) + summary(1, 0, 0)
            + matchedLine("a.png", "m2.png") + QStringLiteral("\r\n"));
    EXPECT_EQ(toQt(host.matchLabel), QStringLiteral("MATCH")); // the verdict replaces "ABORTED!"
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
    EXPECT_EQ(toQt(host.report).count(QStringLiteral("Starting operation")), 1);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.callsStartingWith("paused").size(), 0);
    EXPECT_FALSE(run.state().RunInProgress);

    // Once unwound, Start starts a new run.
    start();
    EXPECT_EQ(toQt(host.report).count(QStringLiteral("Starting operation")), 2);
    EXPECT_EQ(toQt(host.report).count(QStringLiteral("Process Finished")), 1);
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
    EXPECT_EQ(toQt(host.callsStartingWith("paused")), QStringList({"paused 1", "paused 0"}));
    EXPECT_EQ(keys(source), "MATCH");
    EXPECT_TRUE(toQt(host.report).contains(finishedLine(elapsedMs(50 + kWaitMs))));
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
    EXPECT_TRUE(toQt(host.report).contains(finishedLine(elapsedMs(2 * kWaitMs))));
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
    EXPECT_EQ(toQt(host.report),
        header(QStringLiteral("Report"), 1, 2) + abortedLine(elapsedMs(kWaitMs + 30)) + summary(1, 0, 0));
    EXPECT_EQ(host.thumbnailCount, 2); // m2 is never loaded
    EXPECT_EQ(keys(match), "MISMATCH,MISMATCH");
    // Stopped while paused: the window is told the run ended, and never that it resumed.
    EXPECT_EQ(toQt(host.callsStartingWith("paused")), QStringList({"paused 1"}));
    EXPECT_EQ(toQt(host.lastCall()), QStringLiteral("run ended"));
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
    EXPECT_EQ(toQt(host.report).count(QStringLiteral("Starting operation")), 1);
    EXPECT_FALSE(toQt(host.report).contains(QStringLiteral("Aborted")));
    EXPECT_TRUE(toQt(host.report).contains(finishedLine(elapsedMs(60 + kWaitMs))));
}

TEST_F(RunFixture, AbortDuringOpeningWaitEndsTheRunThere)
{
    // Not even a Source that cannot be opened lets the loop start.
    add(source, nativePath(dir.write(QStringLiteral("src/bad.png"), "x")));
    add(match, texture("m/m.png", kRed));
    host.atEvent(10, [this] { run.cmdStart_Click(options); });

    start();

    EXPECT_EQ(toQt(host.report), header(QStringLiteral("Report"), 1, 1) + abortedLine(elapsedMs(0)) + summary(0, 0, 0));
    EXPECT_EQ(host.thumbnailCount, 0);
    EXPECT_FALSE(run.state().AbortRequested);
    EXPECT_FALSE(run.state().RunInProgress);
    EXPECT_EQ(host.callsStartingWith("flash").size(), 2);

    // The next run starts clean and runs to its end.
    host.report.clear();
    start();
    EXPECT_TRUE(toQt(host.report).contains(QStringLiteral("> Resetting texture states... Done!\r\n")));
    EXPECT_TRUE(toQt(host.report).contains(QStringLiteral("Process Finished")));
    EXPECT_TRUE(toQt(host.report).endsWith(summary(0, 0, 1)));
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
    EXPECT_EQ(toQt(host.report),
        header(QStringLiteral("Convert"), 2, 2) + matchedLine("a.png", "m2.png")
            + QStringLiteral("> Renamed file 'a.png' to 'm2.png'.\r\n\r\n") + matchedLine("b.png", "m1.png")
            + QStringLiteral("> Renamed file 'b.png' to 'm1.png'.\r\n\r\n")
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
    EXPECT_TRUE(toQt(host.report).contains(matchedLine("a.png", "m2.png")));
    EXPECT_TRUE(toQt(host.report).contains(matchedLine("b.png", "m1.png")));
    EXPECT_FALSE(toQt(host.report).contains(matchedLine("a.png", "m1.png")));
    EXPECT_TRUE(exists("src/m2.png"));
    EXPECT_TRUE(exists("src/m1.png"));
}

TEST_F(RunFixture, TwoRunsPausedResumedAbortedThenFinished)
{
    options.operation = OperationKind::Convert;
    options.outputFolderText = folder("out");
    const QString out = shown(options.outputFolderText);
    add(source, texture("src/a.png", kRed));
    add(source, texture("src/b.png", kGreen));
    add(source, texture("src/c.png", kBlue));
    add(match, texture("m/ma.png", kRed));
    add(match, texture("m/mb.png", kGreen));
    add(match, texture("m/mc.png", kBlue));
    const auto converted = [&out](const char* s, const char* m) {
        return matchedLine(s, m) + QStringLiteral("> Copied file '") + s + QStringLiteral("' to '") + out
            + QStringLiteral("'.\r\n> Renamed file '") + s + QStringLiteral("' to '") + m
            + QStringLiteral("'.\r\n\r\n");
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
    EXPECT_EQ(toQt(host.report),
        header(QStringLiteral("Convert"), 3, 3) + converted("a.png", "ma.png") + abortedLine(elapsedMs(kWaitMs + 30))
            + summary(4, 1, 0) + converted("b.png", "mb.png"));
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

    EXPECT_EQ(toQt(host.report),
        header(QStringLiteral("Report"), 3, 3) + QStringLiteral("> Resetting texture states... Done!\r\n")
            + matchedLine("a.png", "ma.png") + QStringLiteral("\r\n") + matchedLine("b.png", "mb.png")
            + QStringLiteral("\r\n") + matchedLine("c.png", "mc.png") + QStringLiteral("\r\n")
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

    EXPECT_TRUE(toQt(host.report).contains(QStringLiteral("Process Finished")));
    EXPECT_EQ(toQt(host.callsStartingWith("paused")), QStringList({"paused 1"}));
    EXPECT_EQ(toQt(host.lastCall()), QStringLiteral("run ended"));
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
