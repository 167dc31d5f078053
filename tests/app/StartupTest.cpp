#include "WindowFixture.h"

#include "app/ReportPane.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTreeView>

namespace {

using StartupTest = WindowTest;

TEST_F(StartupTest, WindowHasItsCaptionAndFixedClientSize)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Quillon - 1.3  Rev. 37 (Alpha)"));
    EXPECT_EQ(m_window->size(), QSize(912, 502));
    EXPECT_EQ(m_window->minimumSize(), m_window->maximumSize());
    EXPECT_FALSE(m_window->windowIcon().isNull());
}

struct Caption
{
    const char* name;
    const char* caption;
    bool enabled;
    bool visible;
};

void PrintTo(const Caption& c, std::ostream* out)
{
    *out << c.name;
}

class StartupCaptions : public WindowTest, public ::testing::WithParamInterface<Caption>
{ };

TEST_P(StartupCaptions, ControlStartsWithItsCaptionAndState)
{
    const Caption& c = GetParam();
    QWidget* widget = child(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    QString shown;
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        shown = box->title();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = QString(button->text()).remove(QLatin1Char('&')); // the caption without its access key mark
    else if (auto* lbl = qobject_cast<QLabel*>(widget))
        shown = lbl->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    EXPECT_EQ(shown, QString::fromUtf8(c.caption));
    EXPECT_EQ(widget->isEnabled(), c.enabled);
    EXPECT_EQ(!widget->isHidden(), c.visible);
}

INSTANTIATE_TEST_SUITE_P(Table, StartupCaptions,
    ::testing::Values(Caption{"fraTextures0", "Source Textures", true, true},
        Caption{"fraTextures1", "Match Textures", true, true}, Caption{"cmdAdd0", "Add", true, true},
        Caption{"cmdRemove1", "Remove", true, true}, Caption{"cmdClear0", "Clear", true, true},
        Caption{"lblCount0", "0 Items", true, true}, Caption{"lblCount1", "0 Items", true, true},
        Caption{"fraSettings", "Settings", true, true}, Caption{"optOperation0", "Report", true, true},
        Caption{"optOperation1", "Convert", true, true}, Caption{"optOperation2", "Copy", true, true},
        Caption{"optOperation3", "Delete", true, true}, Caption{"chkApplyMirror", "Apply to Mirror:", true, true},
        Caption{"txtMirror", "", false, true}, Caption{"cmdBrowseMirror", "...", false, true},
        Caption{"lblOutput", "Output Folder:", false, true}, Caption{"txtOutput", "", false, true},
        Caption{"cmdBrowseOutput", "...", false, true},
        Caption{"chkMultipleTextures", "Multiple Matches per Texture", true, true},
        Caption{"chkIgnoreStretch", "Ignore Stretching", true, true}, Caption{"chkTurboMode", "Turbo Mode", true, true},
        Caption{"lblTolerance", "Tolerance:", true, true}, Caption{"cmdStart", "Start", false, true},
        Caption{"cmdPause", "Pause", false, true}, Caption{"fraComparison", "Comparison", true, true},
        Caption{"lblMatch", "Add Textures to Compare", true, true}, Caption{"imgNotFound0", "", true, false},
        Caption{"imgNotFound1", "", true, false}, Caption{"imgTurbo", "", true, false},
        Caption{"lblImgTitle0", "", true, true}, Caption{"lblImgSize1", "", true, true},
        Caption{"picGIF", "", true, false}, Caption{"fraReport", "Report", true, false},
        Caption{"cmdReportToggle", "R", true, true}, Caption{"prgStatus", "", true, false},
        Caption{"prgTextures0", "", true, false}, Caption{"prgTextures1", "", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, OptionsSliderAndTimersStartAtTheirDefaults)
{
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optOperation0"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkApplyMirror"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkMultipleTextures"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkIgnoreStretch"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkTurboMode"))->isChecked());
    auto* slider = child<QSlider>(QStringLiteral("sldTolerance"));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 128);
    EXPECT_EQ(slider->value(), 8);
    EXPECT_EQ(slider->tickInterval(), 8);
    EXPECT_EQ(slider->pageStep(), 8);
    EXPECT_NE(slider->tickPosition(), QSlider::NoTicks);
    EXPECT_FALSE(timer("tmrAnim")->isActive());
    EXPECT_EQ(timer("tmrAnim")->interval(), 60);
    EXPECT_EQ(timer("tmrTooltip")->interval(), 10);
    for (int i = 0; i < 2; ++i) {
        auto* tree = child<QTreeView>(QStringLiteral("tvwTextures") + QString::number(i));
        EXPECT_EQ(tree->model()->rowCount(), 0);
        EXPECT_EQ(tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_FALSE(tree->rootIsDecorated());
        EXPECT_EQ(tree->selectionBehavior(), QAbstractItemView::SelectRows);
        // The trees are not inside their frames, so that a run leaves them usable.
        EXPECT_EQ(tree->parentWidget(), m_window.get());
    }
    EXPECT_EQ(child(QStringLiteral("chkTurboMode"))->parentWidget(), m_window.get());
}

TEST_F(StartupTest, StatusPanelsStartWithTheirTexts)
{
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Waiting for Textures."));
    EXPECT_EQ(panel("OP"), QStringLiteral("Operation: Report"));
    EXPECT_EQ(panel("FLAGS"), QStringLiteral("Flags: IGNORE"));
    EXPECT_EQ(panel("MATCHES"), QStringLiteral("Matches: 0"));
    EXPECT_EQ(panel("SCANNED"), QStringLiteral("Scanned: 0%"));
    EXPECT_EQ(panel("PROGRESS"), QString());
    EXPECT_EQ(label(QStringLiteral("staStatus_PROGRESS"))->width(), 200);
    EXPECT_GE(label(QStringLiteral("staStatus_MATCHES"))->width(), 90);
    // The status panel takes the width the others leave, across the whole window.
    const QRect progress = label(QStringLiteral("staStatus_PROGRESS"))->geometry();
    EXPECT_EQ(progress.right(), 911);
    EXPECT_EQ(child(QStringLiteral("staStatus"))->height(), 23);
    const QRect bar = child(QStringLiteral("prgStatus"))->geometry();
    EXPECT_EQ(bar.size(), QSize(197, 17));
    EXPECT_TRUE(progress.contains(bar));
}

TEST_F(StartupTest, ReportHoldsExactlyTheInitialLine)
{
    const QRegularExpression line(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\] Program initialized\.\r\n$)"));
    EXPECT_TRUE(line.match(m_window->reportText()).hasMatch()) << m_window->reportText().toStdString();
}

struct Tip
{
    const char* name;
    const char* text;
};

void PrintTo(const Tip& t, std::ostream* out)
{
    *out << t.name;
}

class StartupTooltips : public WindowTest, public ::testing::WithParamInterface<Tip>
{ };

TEST_P(StartupTooltips, ControlCarriesItsHelpText)
{
    EXPECT_EQ(child(QString::fromLatin1(GetParam().name))->toolTip(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Table, StartupTooltips,
    ::testing::Values(Tip{"cmdAdd0",
                          "Add texture files or folders to the Source list.|These are the textures you wish to operate "
                          "on.|Shift+Click to search subfolders."},
        Tip{"cmdAdd1",
            "Add texture files or folders to the Match list.|These are the textures that will be matched "
            "against.|Shift+Click to search subfolders."},
        Tip{"cmdRemove0", "Remove the selected texture file or folder from the Source list."},
        Tip{"cmdRemove1", "Remove the selected texture file or folder from the Match list."},
        Tip{"cmdClear0", "Clear the Source list."}, Tip{"cmdClear1", "Clear the Match list."},
        Tip{"cmdPause", "Pause the operation."}, Tip{"cmdReportToggle", "Toggle Report View|Ctrl+R"},
        Tip{"cmdStart", "Start Matching Textures! *fingers crossed*"},
        Tip{"optOperation0",
            "Generate a report detailing the textures that are successfully matched, as well as any errors during the "
            "process.|The report is also generated for all other operations.|Use the R button to toggle Report View."},
        Tip{"optOperation1",
            "Convert successfully matched textures.|If the Multiple Matches option is not enabled, only the first "
            "matching texture will be converted.|If an output folder is set, the textures will be first copied then "
            "converted in the destination.|An output folder must be set in order to convert textures with multiple "
            "matches, or only the first match will be converted."},
        Tip{"optOperation2", "Copy successful matches to the specified output folder."},
        Tip{"optOperation3", "Delete successful matches, leaving only unsuccessfully matched textures."},
        Tip{"cmdBrowseMirror", "Browse for Mirror Folder"}, Tip{"cmdBrowseOutput", "Browse for Output Folder..."},
        Tip{"chkTurboMode", "Skip the visual comparisons and delays, and perform the operation as fast as possible."},
        Tip{"chkIgnoreStretch",
            "Dumped textures sometimes extend beyond the height of the original textures.|This option instructs the "
            "program to ignore the bottom 25% of the image.|Textures will be considered identical if the other 75% "
            "of the image matches successfully.|The program will also attempt to automatically resize the output if "
            "the Convert operation is selected."},
        Tip{"chkApplyMirror",
            "Apply the selected operation not on the original source files, but on a separate folder with the exact "
            "same layout.|Use this option to apply the operations in your own HD texture set rather than the "
            "original textures."},
        Tip{"lblOutput",
            "Output folder where successfully matched textures will be copied to, if the Copy operation is "
            "selected.|May also be optionally set for the Rename operation, whereupon files will first be copied to "
            "it with the converted name."},
        Tip{"chkMultipleTextures",
            "Check this if you wish to allow a single Source texture to be potentially matched against multiple "
            "textures on the Match list."},
        Tip{"sldTolerance",
            "The higher this value, the more visually dissimilar textures will be considered identical.|Try raising "
            "this value if you're not getting matches you're certain are valid."},
        Tip{"tvwTextures0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ReportToggleShowsAndHidesTheReportOverTheComparison)
{
    QWidget* report = child(QStringLiteral("fraReport"));
    EXPECT_EQ(report->geometry(), child(QStringLiteral("fraComparison"))->geometry());
    click(QStringLiteral("cmdReportToggle"));
    EXPECT_FALSE(report->isHidden());
    click(QStringLiteral("cmdReportToggle"));
    EXPECT_TRUE(report->isHidden());
}

// The toggle's caption "R" carries no access key (Alt+R is Remove); Ctrl+R toggles from wherever the focus is.
TEST_F(StartupTest, CtrlRTogglesTheReportFromAnyControl)
{
    QWidget* report = child(QStringLiteral("fraReport"));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    for (const char* name : {"tvwTextures0", "chkTurboMode", "sldTolerance", "txtReport"}) {
        SCOPED_TRACE(name);
        // Shown and hidden in turn: the report's own text box has the focus while the pane is shown.
        QWidget* focused = child(QString::fromLatin1(name));
        const bool wasHidden = report->isHidden();
        focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(report->isHidden(), !wasHidden);
    }
    EXPECT_EQ(button(QStringLiteral("cmdReportToggle"))->text(), QStringLiteral("R"));
    const bool hidden = report->isHidden();
    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(report->isHidden(), hidden);
}

TEST_F(StartupTest, ClosingWhileIdleAsksNothingAndEnds)
{
    EXPECT_TRUE(m_window->close());
    EXPECT_TRUE(m_prompter->asked.empty());
    EXPECT_TRUE(m_window->exitRequested());
}

TEST(ReportLine, HasTheBracketedTimeAndLineEnd)
{
    EXPECT_EQ(ReportPane::reportLine(QTime(7, 5, 9), QStringLiteral("] >> x")), QStringLiteral("[07:05:09] >> x\r\n"));
    EXPECT_EQ(ReportPane::reportLine(QTime(23, 59, 0), QStringLiteral("]")), QStringLiteral("[23:59:00]\r\n"));
}

TEST(ReportPaneText, AppendKeepsTheTextAsWrittenAndTheCaret)
{
    ReportPane pane;
    pane.Replace(QStringLiteral("a\r\n"));
    const int caret = pane.textBox()->textCursor().position();
    pane.Append(QStringLiteral("b\r\n\r\n"));
    pane.Append(QStringLiteral("c\r\n"));
    EXPECT_EQ(pane.text(), QStringLiteral("a\r\nb\r\n\r\nc\r\n"));
    EXPECT_EQ(pane.textBox()->textCursor().position(), caret);
    EXPECT_EQ(pane.textBox()->toPlainText(), QStringLiteral("a\nb\n\nc\n"));
    EXPECT_TRUE(pane.textBox()->isReadOnly());
}

// Appended lines reach the box when the window gets to its events, in one piece; a Replace drops what was
// still on its way.
TEST(ReportPaneText, AppendedLinesReachTheBoxWhenEventsRun)
{
    ReportPane pane;
    auto* box = pane.findChild<QPlainTextEdit*>(QStringLiteral("txtReport"));
    ASSERT_NE(box, nullptr);
    pane.Append(QStringLiteral("old\r\n"));
    pane.Replace(QStringLiteral("a\r\n"));
    pane.Append(QStringLiteral("b\r"));
    pane.Append(QStringLiteral("\nc\r\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(pane.text(), QStringLiteral("a\r\nb\r\nc\r\n"));
    pane.Append(QStringLiteral("d\r\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("a\nb\nc\nd\n"));
}

} // namespace
