#include "WindowFixture.h"

#include <QPlainTextEdit>

#include "app/TextureTreeModel.h"
#include "app/TextureTreeView.h"
#include "app/TooltipController.h"

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

class ListActionsTest : public WindowTest
{
protected:
    QTreeView* tree(int i) const { return child<QTreeView>(QStringLiteral("tvwTextures") + QString::number(i)); }
    QModelIndex indexOf(int i, TextureEntry* entry) const
    {
        return static_cast<TextureTreeModel*>(tree(i)->model())->indexOf(entry);
    }
    QPoint centreOf(int i, TextureEntry* entry) const { return tree(i)->visualRect(indexOf(i, entry)).center(); }
    // Drops the paths onto list i as a file manager does; returns whether the list took the drag.
    bool drop(int i, const QStringList& paths, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.push_back(QUrl::fromLocalFile(path));
        return dropUrls(i, urls, modifiers);
    }
    bool dropUrls(int i, const QList<QUrl>& urls, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMimeData data;
        data.setUrls(urls);
        QWidget* target = tree(i)->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &dropped);
        QCoreApplication::processEvents(); // the adding starts once the drop is over
        return dropped.isAccepted();
    }
    void hover(int i, const QPoint& at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), tree(i)->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree(i)->viewport(), &move);
    }
};

struct DropCase
{
    const char* name;
    int list;
    std::vector<const char*> paths; // under the test folder
    Qt::KeyboardModifiers modifiers;
    const char* outline;
    const char* selected; // the first texture of the list
};

void PrintTo(const DropCase& c, std::ostream* out)
{
    *out << c.name;
}

class DropCases : public ListActionsTest, public ::testing::WithParamInterface<DropCase>
{ };

// A drop adds as the Add button does: files as top-level textures in the drop's order, a folder as a folder
// entry, its subfolders too when Shift alone is held.
TEST_P(DropCases, AddsAsTheAddButtonDoes)
{
    const DropCase& c = GetParam();
    m_dir.write(QStringLiteral("tex/b.png"), solidPng(2, 2, 1, 2, 3));
    m_dir.write(QStringLiteral("tex/a.png"), solidPng(2, 2, 1, 2, 3));
    m_dir.write(QStringLiteral("tex/sub/c.png"), solidPng(2, 2, 1, 2, 3));
    m_dir.write(QStringLiteral("tex/notes.txt"), "x");
    QStringList paths;
    for (const char* path : c.paths)
        paths.push_back(m_dir.filePath(QString::fromLatin1(path)));
    EXPECT_TRUE(drop(c.list, paths, c.modifiers));
    EXPECT_EQ(outline(c.list), c.outline);
    EXPECT_EQ(list(1 - c.list).EntryCount(), 0);
    EXPECT_EQ(text(QStringLiteral("lblCount") + QString::number(c.list)),
        QString::number(list(c.list).EntryCount()) + QStringLiteral(" Items"));
    EXPECT_EQ(list(c.list).SelectedEntry()->Text(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(Table, DropCases,
    ::testing::Values(DropCase{"Files", 0, {"tex/b.png", "tex/notes.txt", "tex/a.png"}, {}, "b.png\na.png\n", "b.png"},
        DropCase{"Folder", 1, {"tex"}, {}, "tex\n  a.png\n  b.png\n", "a.png"},
        DropCase{"FolderWithTrailingSlash", 0, {"tex/"}, {}, "tex\n  a.png\n  b.png\n", "a.png"},
        DropCase{
            "FolderWithShift", 0, {"tex"}, Qt::ShiftModifier, "tex\n  a.png\n  b.png\n  sub\n    c.png\n", "a.png"},
        DropCase{"ShiftWithCtrlIsNoSubfolders", 1, {"tex"}, Qt::ShiftModifier | Qt::ControlModifier,
            "tex\n  a.png\n  b.png\n", "a.png"},
        DropCase{"FileAndFolder", 0, {"tex/b.png", "tex/sub"}, {}, "b.png\nsub\n  c.png\n", "b.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows names are UTF-16: every name is UTF-8 there.
#ifndef _WIN32
TEST_F(ListActionsTest, ADroppedNameThatIsNotUtf8KeepsItsBytes)
{
    const std::string path = native(m_dir.path()) + "/bad\xff.png";
    const QByteArray bytes = solidPng(3, 5, 1, 2, 3);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    ::close(fd);
    EXPECT_TRUE(dropUrls(0, {QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))}));
    ASSERT_EQ(list(0).EntryCount(), 1);
    EXPECT_EQ(list(0).EntryAt(1)->Tag(), path);
    EXPECT_EQ(text(QStringLiteral("lblImgSize0")), QStringLiteral("3x5"));
}
#endif

// A name outside every code page reaches the list whole: on Windows the local code page would lose it.
TEST_F(ListActionsTest, ADroppedNameOutsideTheCodePageIsListedAndPreviewed)
{
    const QString path = m_dir.write(QStringLiteral("日本 é.png"), solidPng(3, 5, 1, 2, 3));
    EXPECT_TRUE(dropUrls(0, {QUrl::fromLocalFile(path)}));
    ASSERT_EQ(list(0).EntryCount(), 1);
    EXPECT_EQ(list(0).EntryAt(1)->Tag(), native(path));
    EXPECT_EQ(text(QStringLiteral("lblImgSize0")), QStringLiteral("3x5"));
}

// When a list may change is the model's rule (tests/window); the view refuses what is not a local file.
TEST_F(ListActionsTest, ADropOfSomethingNotALocalFileIsRefused)
{
    QMimeData data;
    data.setText(QStringLiteral("a.png"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(tree(0)->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// While a drag of files it would take is over a list, the list's frame shows it in the highlight colour; the
// highlight goes when the drag leaves or drops, and a drag it refuses shows none.
TEST_F(ListActionsTest, AListShowsWhileADragWouldDropOnIt)
{
    m_dir.write(QStringLiteral("a.png"), solidPng(2, 2, 1, 2, 3));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("a.png")))});
    QMimeData words;
    words.setText(QStringLiteral("a.png"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* view = static_cast<TextureTreeView*>(tree(i));
        QWidget* target = view->viewport();
        const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
        // The frame's pixels, left edge and bottom edge, as drawn.
        const auto framed = [&]() {
            const QImage shown = target->grab().toImage();
            return QColor(shown.pixel(0, shown.height() / 2)) == highlight
                && QColor(shown.pixel(shown.width() / 2, shown.height() - 1)) == highlight;
        };
        EXPECT_FALSE(framed());

        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &words, Qt::LeftButton, {});
        QApplication::sendEvent(target, &refused);
        EXPECT_FALSE(view->dropHighlighted());
        EXPECT_FALSE(framed());

        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(view->dropHighlighted());
        EXPECT_TRUE(framed());
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        EXPECT_FALSE(view->dropHighlighted());
        EXPECT_FALSE(framed());

        QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(target, &again);
        EXPECT_TRUE(framed());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        QCoreApplication::processEvents(); // the adding
        EXPECT_FALSE(view->dropHighlighted());
        EXPECT_FALSE(framed());
        EXPECT_EQ(list(i).EntryCount(), 1);
    }
}

TEST_F(ListActionsTest, DeleteRemovesTheSelectedEntryAsRemoveDoes)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        m_dir.write(QString::fromLatin1(name), solidPng(2, 2, 1, 2, 3));
    addFiles(1, m_dir.path(), {"a.png", "b.png", "c.png"});
    list(1).EntryAt(2)->setSelected(true);
    tree(1)->setFocus();
    QTest::keyClick(tree(1), Qt::Key_Delete);
    EXPECT_EQ(outline(1), "a.png\nc.png\n");
    EXPECT_EQ(list(1).SelectedEntry()->Text(), "c.png");
    EXPECT_EQ(text(QStringLiteral("lblCount1")), QStringLiteral("2 Files"));
}

TEST_F(ListActionsTest, EntryMenuCopiesThePathAndOpensTheFolder)
{
    m_dir.write(QStringLiteral("tex/a.png"), solidPng(2, 2, 1, 2, 3));
    addFolder(0, m_dir.filePath(QStringLiteral("tex")));
    QStringList opened;
    m_window->setFolderOpener([&opened](const QString& folder) {
        opened.push_back(folder);
        return folder.endsWith(QStringLiteral("tex"));
    });
    TextureEntry* texture = list(0).EntryAt(2);
    TextureEntry* folder = list(0).EntryAt(1);
    QStringList seen;
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Copy Path"), &seen);
        emit tree(0)->customContextMenuRequested(centreOf(0, texture));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Copy Path"), QStringLiteral("Open Containing Folder")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_dir.filePath(QStringLiteral("tex/a.png")));
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Open Containing Folder"));
        emit tree(0)->customContextMenuRequested(centreOf(0, texture));
    }
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Open Folder"));
        emit tree(0)->customContextMenuRequested(centreOf(0, folder));
    }
    EXPECT_EQ(opened, (QStringList{m_dir.filePath(QStringLiteral("tex")), m_dir.filePath(QStringLiteral("tex"))}));
    EXPECT_FALSE(m_window->reportText().contains(QStringLiteral("Can't open the folder")));
    // A folder the desktop cannot open is reported.
    m_window->setFolderOpener([](const QString&) { return false; });
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Open Folder"));
        emit tree(0)->customContextMenuRequested(centreOf(0, folder));
    }
    EXPECT_TRUE(m_window->reportText().contains(
        QStringLiteral("[!] Error: Can't open the folder '") + m_dir.filePath(QStringLiteral("tex")) + "'!\r\n"));
}

// Shift+F10 opens the focused control's context menu, as the menu key does: the list's at its current row,
// the report's.
TEST_F(ListActionsTest, ShiftF10OpensTheContextMenu)
{
    m_dir.write(QStringLiteral("a.png"), solidPng(2, 2, 1, 2, 3));
    addFiles(0, m_dir.path(), {"a.png"});
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    tree(0)->setFocus();
    tree(0)->setCurrentIndex(tree(0)->model()->index(0, 0));
    QStringList seen;
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Copy Path"), &seen);
        QTest::keyClick(tree(0), Qt::Key_F10, Qt::ShiftModifier);
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Copy Path"), QStringLiteral("Open Containing Folder")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("a.png"))));

    click(QStringLiteral("cmdReportToggle"));
    auto* report = child<QPlainTextEdit>(QStringLiteral("txtReport"));
    m_window->activateWindow(); // after the menu
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    report->setFocus();
    seen.clear();
    {
        const auto chooser = chooseFromNextMenu(QStringLiteral("Select All"), &seen);
        QTest::keyClick(report, Qt::Key_F10, Qt::ShiftModifier);
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("Save as Text..."))) << seen.join(QLatin1Char(',')).toStdString();
}

// The list cuts long names; the row under the mouse shows its whole path in the balloon, above the legend.
TEST_F(ListActionsTest, ARowShowsItsFullPathInTheBalloon)
{
    const QString name = QStringLiteral("00000000_1a2b3c4d_0123456789abcdef_14.png");
    m_dir.write(QStringLiteral("dump/") + name, solidPng(2, 2, 1, 2, 3));
    addFolder(0, m_dir.filePath(QStringLiteral("dump")));
    TooltipController& tips = m_window->tooltips();
    tips.setShowDelay(0);
    hover(0, centreOf(0, list(0).EntryAt(2)));
    const QString full = m_dir.filePath(QStringLiteral("dump/") + name);
    tips.UpdateTooltip(tree(0)->viewport());
    ASSERT_NE(tips.balloon(), nullptr);
    EXPECT_TRUE(tips.balloon()->text().startsWith(full + QStringLiteral("\r\n\r\nStyling Guidelines:")))
        << tips.balloon()->text().toStdString();
    // A folder row has no path of its own to show: the legend alone.
    hover(0, centreOf(0, list(0).EntryAt(1)));
    tips.UpdateTooltip(tree(0)->viewport());
    ASSERT_NE(tips.balloon(), nullptr);
    EXPECT_TRUE(tips.balloon()->text().startsWith(QStringLiteral("Styling Guidelines:")));
    // Off the list the legend is given back whole.
    tips.UpdateTooltip(child(QStringLiteral("fraSettings")));
    EXPECT_TRUE(tree(0)->toolTip().startsWith(QStringLiteral("Styling Guidelines:")));
}

// A path wider than the screen goes on over more lines in its balloon, none of them wider than the screen and
// nothing left out; the balloon moves with the mouse to the next row.
TEST_F(ListActionsTest, ALongPathsBalloonFitsTheScreenAndFollowsTheRow)
{
    const QString folder = QStringLiteral("dump/") + QString(120, QLatin1Char('D')) + QLatin1Char('/');
    const QString wide(200, QLatin1Char('W'));
    m_dir.write(folder + wide + QStringLiteral("_a3f5e6d7c8b9a0f1_14.png"), solidPng(2, 2, 1, 2, 3));
    m_dir.write(folder + wide + QStringLiteral("_0123456789abcdef_14.png"), solidPng(2, 2, 1, 2, 3));
    addFolder(0, m_dir.filePath(folder));
    TooltipController& tips = m_window->tooltips();
    tips.setShowDelay(0);
    const auto rest = [&](TextureEntry* entry) {
        const QPoint at = centreOf(0, entry);
        QCursor::setPos(tree(0)->viewport()->mapToGlobal(at));
        hover(0, at);
        tips.UpdateTooltip(tree(0)->viewport());
        QCoreApplication::processEvents();
        return tree(0)->viewport()->mapToGlobal(at);
    };
    const QPoint first = rest(list(0).EntryAt(2));
    BalloonTip* balloon = tips.balloon();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(balloon->isVisible());
    const QRect screen = tree(0)->screen()->availableGeometry();
    const QFontMetrics metrics(balloon->font());
    ASSERT_GT(metrics.horizontalAdvance(balloon->text().section(QStringLiteral("\r\n"), 0, 0)), screen.width());
    EXPECT_LE(balloon->width(), screen.width());
    EXPECT_TRUE(screen.contains(balloon->geometry())) << balloon->x() << " " << balloon->width();
    EXPECT_EQ(balloon->lines().join(QString()), QString(balloon->text()).remove(QStringLiteral("\r\n")));
    const int firstTop = balloon->y();

    const QPoint second = rest(list(0).EntryAt(3));
    ASSERT_NE(tips.balloon(), nullptr);
    EXPECT_TRUE(tips.balloon()->text().contains(QStringLiteral("_a3f5e6d7c8b9a0f1_14.png"))
        || tips.balloon()->text().contains(QStringLiteral("_0123456789abcdef_14.png")));
    EXPECT_EQ(tips.balloon()->y() - firstTop, second.y() - first.y()) << "the balloon stayed by the first row";
    const int secondTop = tips.balloon()->y();
    // The folder row: its text is the legend alone; the balloon goes up to it.
    const QPoint folderRow = rest(list(0).EntryAt(1));
    ASSERT_NE(tips.balloon(), nullptr);
    EXPECT_EQ(tips.balloon()->y() - secondTop, folderRow.y() - second.y());
}

struct AccessKey
{
    Qt::Key key;
    const char* button;
};

void PrintTo(const AccessKey& k, std::ostream* out)
{
    *out << k.button;
}

class AccessKeys : public ListActionsTest, public ::testing::WithParamInterface<AccessKey>
{ };

TEST_P(AccessKeys, AltAndTheLetterClicksTheButton)
{
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QSignalSpy clicked(button(QString::fromLatin1(GetParam().button)), &QPushButton::clicked);
    QTest::keyClick(m_window.get(), GetParam().key, Qt::AltModifier);
    // The button shows itself pressed for a moment before it clicks.
    EXPECT_TRUE(clicked.count() == 1 || clicked.wait(5000));
    EXPECT_EQ(clicked.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, AccessKeys,
    ::testing::Values(AccessKey{Qt::Key_A, "cmdAdd0"}, AccessKey{Qt::Key_R, "cmdRemove0"},
        AccessKey{Qt::Key_C, "cmdClear0"}, AccessKey{Qt::Key_D, "cmdAdd1"}, AccessKey{Qt::Key_E, "cmdRemove1"},
        AccessKey{Qt::Key_L, "cmdClear1"}),
    [](const auto& info) { return std::string(info.param.button); });

// Alt+S starts a run (and stops one); the captions the run gives keep their access keys.
TEST_F(ListActionsTest, StartAndPauseHaveAccessKeysThroughTheRun)
{
    m_dir.write(QStringLiteral("a.png"), solidPng(2, 2, 1, 2, 3));
    addFiles(0, m_dir.path(), {"a.png"});
    addFiles(1, m_dir.path(), {"a.png"});
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QStringList during;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        if (m_window->runState().RunActive && during.isEmpty())
            during = {button(QStringLiteral("cmdStart"))->text(), button(QStringLiteral("cmdPause"))->text()};
    });
    watch.start();
    QSignalSpy clicked(button(QStringLiteral("cmdStart")), &QPushButton::clicked);
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(clicked.count() == 1 || clicked.wait(5000));
    EXPECT_EQ(during, (QStringList{QStringLiteral("&Stop"), QStringLiteral("&Pause")}));
    EXPECT_EQ(button(QStringLiteral("cmdStart"))->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(m_window->reportText().contains(QStringLiteral("] >> Starting operation: Report")));
}

// During a paced run each list scrolls along with the entry whose turn it is, until the user scrolls away (the
// bar); scrolled back to that entry (the wheel), the list follows again. Both lists: list 0 takes 60 Source
// textures and one Match texture, list 1 the other way round.
class ListFollowTest : public ListActionsTest, public ::testing::WithParamInterface<int>
{ };

TEST_P(ListFollowTest, FollowsTheTurnsUntilTheUserScrollsAway)
{
    const int i = GetParam();
    const QByteArray bytes = solidPng(2, 2, 1, 2, 3);
    std::vector<std::string> names;
    for (int k = 0; k < 60; ++k) {
        names.push_back(QStringLiteral("t%1.png").arg(k, 2, 10, QLatin1Char('0')).toStdString());
        m_dir.write(QString::fromStdString(names.back()), bytes);
    }
    m_dir.write(QStringLiteral("m/x.png"), solidPng(2, 2, 90, 90, 90));
    addFiles(i, m_dir.path(), names);
    addFiles(1 - i, m_dir.filePath(QStringLiteral("m")), {"x.png"});
    QTreeView* view = tree(i);
    QScrollBar* bar = view->verticalScrollBar();
    // The entry whose turn it is, as its thumbnail's title names it (t00.png is at position 1).
    const auto turn = [&]() -> TextureEntry* {
        const QString title = text(QStringLiteral("lblImgTitle") + QString::number(i));
        return title.startsWith(QLatin1Char('t')) ? list(i).EntryAt(title.mid(1, 2).toInt() + 1) : nullptr;
    };
    const auto inView
        = [&](TextureEntry* entry) { return view->viewport()->rect().contains(view->visualRect(indexOf(i, entry))); };
    int step = 0;
    int away = -1;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        TextureEntry* current = turn();
        const int32_t at = current ? current->Index() : 0;
        if (step == 0 && at >= 20) {
            EXPECT_TRUE(inView(current)) << at;
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            away = bar->value();
            ++step;
        } else if (step == 1 && at >= 40) {
            EXPECT_EQ(bar->value(), away) << "pulled back to " << at;
            EXPECT_FALSE(inView(current)) << at;
            view->scrollTo(indexOf(i, current), QAbstractItemView::PositionAtCenter);
            QWheelEvent up(QPointF(5, 5), view->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &up);
            EXPECT_TRUE(inView(current)) << "still in view after the wheel";
            ++step;
        } else if (step == 2 && at >= 55) {
            EXPECT_TRUE(inView(current)) << at;
            ++step;
        }
    });
    watch.start();
    click(QStringLiteral("cmdStart"));
    EXPECT_EQ(step, 3);
}

INSTANTIATE_TEST_SUITE_P(BothLists, ListFollowTest, ::testing::Values(0, 1));

} // namespace
