#include "WindowFixture.h"

#include "app/ReportPane.h"

#include "support/NoFonts.h"

#include <QFontDatabase>

#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// Lets the window get to its events until nothing is left waiting, as it does between two steps of a run.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

void appendLines(ReportPane& pane, int count)
{
    for (int i = 0; i < count; ++i)
        pane.Append(QStringLiteral("[12:00:00] line %1\r\n").arg(i));
    settle();
}

// Like a terminal: the view stays at the end while the reader has not scrolled away; Ctrl+End goes back to
// following, Ctrl+Home to the top.
TEST(ReportPaneFollow, FollowsTheEndUntilTheReaderScrollsAway)
{
    ReportPane pane;
    pane.resize(444, 268);
    pane.show();
    pane.Replace(QStringLiteral("[12:00:00] Program initialized.\r\n"));
    appendLines(pane, 300);
    QPlainTextEdit* box = pane.textBox();
    QScrollBar* bar = box->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->triggerAction(QAbstractSlider::SliderToMinimum); // the reader goes back to the top
    settle();
    appendLines(pane, 50);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(pane.followsEnd());

    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_EQ(bar->value(), bar->maximum());
    appendLines(pane, 50);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(pane.followsEnd());

    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    settle();
    EXPECT_EQ(bar->value(), 0);
    appendLines(pane, 5);
    EXPECT_EQ(bar->value(), 0);
}

// A selection that reaches the end (Select All, to copy the report) stays what was selected: the lines written
// after it are not drawn selected too, nor copied with it.
TEST(ReportPaneSelection, StaysWhenLinesAreWrittenAfterIt)
{
    ReportPane pane;
    pane.resize(444, 268);
    pane.show();
    pane.Replace(QStringLiteral("[12:00:00] Program initialized.\r\n"));
    appendLines(pane, 3);
    QPlainTextEdit* box = pane.textBox();
    box->selectAll();
    const QString selected = box->textCursor().selectedText();
    ASSERT_TRUE(selected.contains(QStringLiteral("line 2")));
    pane.Append(QStringLiteral("[12:00:01] written after the selection\r\n"));
    settle();
    EXPECT_EQ(box->textCursor().selectedText(), selected);
    EXPECT_TRUE(box->toPlainText().contains(QStringLiteral("written after the selection")));
}

class ReportInWindow : public WindowTest
{
protected:
    QPlainTextEdit* box() const { return child<QPlainTextEdit>(QStringLiteral("txtReport")); }
    ReportPane* pane() const { return child<ReportPane>(QStringLiteral("fraReport")); }
};

// The report grows while it is hidden behind the comparison; shown, it shows the newest lines.
TEST_F(ReportInWindow, ShowsTheNewestLinesWhenShown)
{
    appendLines(*pane(), 400);
    click(QStringLiteral("cmdReportToggle"));
    settle();
    QScrollBar* bar = box()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(box()->toPlainText().endsWith(QStringLiteral("line 399\n")));
}

// The run's rules ("=" under the header, "-" under the summary) are one line each in the pane, not a line
// and a wrapped remainder; the report keeps them as written.
TEST_F(ReportInWindow, TheRulesFitOnOneLine)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << kNoFonts;
    m_dir.write(QStringLiteral("a.png"), solidPng(2, 2, 1, 2, 3));
    addFiles(0, m_dir.path(), {"a.png"});
    addFiles(1, m_dir.path(), {"a.png"});
    clickBox(QStringLiteral("chkTurboMode"));
    click(QStringLiteral("cmdStart"));
    click(QStringLiteral("cmdReportToggle"));
    settle();
    const auto rules = [](const QStringList& lines) {
        QStringList found;
        for (const QString& line : lines) {
            if (line.size() > 8
                && (line.count(QLatin1Char('=')) == line.size() || line.count(QLatin1Char('-')) == line.size()))
                found.push_back(line);
        }
        return found;
    };
    const QStringList written = rules(m_window->reportText().split(QStringLiteral("\r\n")));
    ASSERT_EQ(written.size(), 2) << m_window->reportText().toStdString();
    EXPECT_EQ(written[0], QString(48, QLatin1Char('=')));
    EXPECT_EQ(written[1], QString(96, QLatin1Char('-')));
    const QStringList shown = rules(box()->toPlainText().split(QLatin1Char('\n')));
    ASSERT_EQ(shown.size(), 2);
    const qreal room = box()->viewport()->width() - 2 * box()->document()->documentMargin();
    for (const QString& rule : shown)
        EXPECT_LE(QFontMetricsF(box()->font()).horizontalAdvance(rule), room) << rule.size();
    EXPECT_EQ(shown[0], written[0]); // it fits as it is
    ASSERT_LT(shown[1].size(), written[1].size()); // cut to the pane

    // Copied, the text is as written, like the saved one: the whole rule, from the menu or with Ctrl+C.
    QGuiApplication::clipboard()->clear();
    box()->selectAll();
    QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier);
    QString asWritten = m_window->reportText();
    asWritten.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), asWritten);
    QTextCursor rule(box()->document()->findBlock(box()->toPlainText().indexOf(shown[1])));
    rule.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
    rule.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    box()->setTextCursor(rule);
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Copy"));
        emit box()->customContextMenuRequested(box()->viewport()->rect().center());
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(94, QLatin1Char('-')));
}

// F1 and the report's menu show what the program is: its version, its licence, where its documentation is.
TEST_F(ReportInWindow, AboutNamesTheVersionTheLicenceAndTheDocumentation)
{
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    auto* about = m_window->findChild<QMessageBox*>(QStringLiteral("frmAbout"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    const QString text = about->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quillon [0-9]+\\.[0-9]+")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Copyright (c) "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MIT License"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Documentation: "))) << text.toStdString();
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click(QStringLiteral("cmdReportToggle"));
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("About Quillon..."));
        emit box()->customContextMenuRequested(box()->viewport()->rect().center());
    }
    EXPECT_NE(m_window->findChild<QMessageBox*>(QStringLiteral("frmAbout")), nullptr);
}

TEST_F(ReportInWindow, MenuSelectsCopiesAndSavesTheReport)
{
    pane()->Append(QStringLiteral("[12:00:01] ä second line\r\n"));
    click(QStringLiteral("cmdReportToggle"));
    const QPoint inside = box()->viewport()->rect().center();
    QStringList seen;
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Select All"), &seen);
        emit box()->customContextMenuRequested(inside);
    }
    EXPECT_EQ(seen,
        (QStringList{QStringLiteral("Copy"), QStringLiteral("Select All"), QStringLiteral("Save as Text..."),
            QStringLiteral("Save Pairs as CSV..."), QStringLiteral("Undo Last Run"),
            QStringLiteral("About Quillon...")}));
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Copy"));
        emit box()->customContextMenuRequested(inside);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), box()->toPlainText());

    // Saved as written, line ends included, under a proposed name, ".txt" added to a name without an extension;
    // a save that fails says so in the report.
    const QString saved = m_dir.filePath(QStringLiteral("report.txt"));
    const QByteArray expected = m_window->reportText().toUtf8();
    m_dialogs->saves = {
        native(m_dir.filePath(QStringLiteral("report"))), native(m_dir.filePath(QStringLiteral("missing/report.txt")))};
    for (int i = 0; i < 2; ++i) {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Save as Text..."));
        emit box()->customContextMenuRequested(inside);
    }
    ASSERT_EQ(m_dialogs->saveRequests.size(), 2u);
    const QString proposed = m_dialogs->saveRequests[0].fileName;
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Quillon Report 2"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".txt"))) << proposed.toStdString();
    EXPECT_EQ(m_dialogs->saveRequests[0].defaultExt, QStringLiteral("txt"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_TRUE(
        m_window->reportText().contains(QStringLiteral("] Report saved to '") + saved + QStringLiteral("'.\r\n")));
    EXPECT_TRUE(m_window->reportText().contains(QStringLiteral("[!] Error: Can't save the report to '")
        + m_dir.filePath(QStringLiteral("missing/report.txt"))));

    // The run's pairs (none before a run: the header alone) go the same way.
    const QString pairs = m_dir.filePath(QStringLiteral("pairs.csv"));
    m_dialogs->saves = {native(m_dir.filePath(QStringLiteral("pairs")))};
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Save Pairs as CSV..."));
        emit box()->customContextMenuRequested(inside);
    }
    QFile pairsFile(pairs);
    ASSERT_TRUE(pairsFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pairsFile.readAll(), QByteArray("Source,Match,Done,Cause\r\n"));
    EXPECT_TRUE(
        m_window->reportText().contains(QStringLiteral("] Pairs saved to '") + pairs + QStringLiteral("'.\r\n")));
}

} // namespace
