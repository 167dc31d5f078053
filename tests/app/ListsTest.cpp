#include "WindowFixture.h"

#include "app/PairView.h"
#include "app/PictureBoxes.h"
#include "app/TextureTreeModel.h"
#include "support/ShownText.h"

#include <QDir>
#include <QHelpEvent>
#include <QScreen>
#include <QSlider>
#include <QToolTip>
#include <QTreeView>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A w x h red texture whose pixel (0, 0) has red lowered by delta.
QByteArray redPng(int w, int h, int delta = 0)
{
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200;
    rgb[0] = static_cast<uint8_t>(200 - delta);
    const std::vector<uint8_t> png = makeRgb8Png(w, h, rgb);
    return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
}

class ListsTest : public WindowTest
{
protected:
    void clickEntry(int i, TextureEntry* entry)
    {
        auto* tree = child<QTreeView>(QStringLiteral("tvwTextures") + QString::number(i));
        auto* model = static_cast<TextureTreeModel*>(tree->model());
        const QModelIndex index = model->indexOf(entry);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    TextureEntry* entryNamed(int i, const std::string& text) const
    {
        TextureEntry* found = nullptr;
        list(i).forEachEntry([&](TextureEntry& entry) {
            if (!found && entry.Text() == text)
                found = &entry;
        });
        return found;
    }
    std::string selectedText(int i) const
    {
        const TextureEntry* selected = list(i).SelectedEntry();
        return selected ? selected->Text() : std::string("(none)");
    }
    ThumbnailBox* thumbnail(int i) const
    {
        return child<ThumbnailBox>(QStringLiteral("picThumbnail") + QString::number(i));
    }
};

TEST_F(ListsTest, ChosenFilesBecomeTopLevelEntriesInDialogOrder)
{
    m_dir.write(QStringLiteral("c.png"), redPng(4, 2));
    m_dir.write(QStringLiteral("a.png"), redPng(4, 4));
    m_dir.write(QStringLiteral("b.png"), redPng(4, 4));
    addFiles(0, m_dir.path(), {"c.png", "a.png", "b.png"});
    EXPECT_EQ(outline(0), "c.png\na.png\nb.png\n");
    EXPECT_EQ(list(0).EntryAt(2)->Tag(), native(m_dir.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("3 Items"));
    EXPECT_EQ(selectedText(0), "c.png");
    EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("c.png"));
    EXPECT_EQ(text(QStringLiteral("lblImgSize0")), QStringLiteral("4x2"));
    EXPECT_TRUE(child(QStringLiteral("prgTextures0"))->isHidden());
    EXPECT_TRUE(child(QStringLiteral("prgStatus"))->isHidden());
    EXPECT_TRUE(child(QStringLiteral("tvwTextures0"))->isEnabled());
    EXPECT_TRUE(
        child(QStringLiteral("tvwTextures0"))->toolTip().startsWith(QStringLiteral("Styling Guidelines:||Green")));
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Waiting for Textures."));
    EXPECT_FALSE(button(QStringLiteral("cmdStart"))->isEnabled());

    addFiles(1, m_dir.path(), {"a.png"});
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Ready."));
    EXPECT_TRUE(button(QStringLiteral("cmdStart"))->isEnabled());
    // c.png (4x2) against a.png (4x4): too different in height even with Ignore Stretching.
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));
}

TEST_F(ListsTest, FolderAddsItsTexturesAndWithShiftItsSubfolders)
{
    m_dir.write(QStringLiteral("tex/a.png"), redPng(2, 2));
    m_dir.write(QStringLiteral("tex/notpng.png"), "not a picture");
    m_dir.write(QStringLiteral("tex/sub/b.png"), redPng(2, 2));
    m_dir.mkdir(QStringLiteral("tex/empty"));
    const QString folder = m_dir.filePath(QStringLiteral("tex"));

    addFolder(0, folder);
    EXPECT_EQ(outline(0), "tex\n  a.png\n");
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("2 Items"));
    EXPECT_EQ(selectedText(0), "a.png");

    addFolder(1, folder, Qt::ShiftModifier);
    EXPECT_EQ(outline(1), "tex\n  a.png\n  sub\n    b.png\n");
    EXPECT_FALSE(m_window->searchSubfolders());
    EXPECT_TRUE(entryNamed(1, "sub")->Expanded());

    // Shift with Ctrl does not search subfolders; the first texture of the list is selected again.
    addFolder(1, folder, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(outline(1), "tex\n  a.png\n  sub\n    b.png\ntex\n  a.png\n");
    EXPECT_EQ(list(1).SelectedEntry(), list(1).EntryAt(2));
    EXPECT_EQ(text(QStringLiteral("lblCount1")), QStringLiteral("6 Items"));
}

// Links and names that are no UTF-8 have no Windows form here (Wine makes no links; Windows names are UTF-16).
#ifndef _WIN32
TEST_F(ListsTest, ALinkBackToAnOpenFolderIsNotListedAgain)
{
    m_dir.write(QStringLiteral("tex/a.png"), redPng(2, 2));
    m_dir.write(QStringLiteral("tex/inner/b.png"), redPng(2, 2));
    const QString folder = m_dir.filePath(QStringLiteral("tex"));
    ASSERT_EQ(::symlink(native(folder).c_str(), native(m_dir.filePath(QStringLiteral("tex/inner/up"))).c_str()), 0);
    addFolder(0, folder, Qt::ShiftModifier);
    EXPECT_EQ(outline(0), "tex\n  a.png\n  inner\n    b.png\n");
}

TEST_F(ListsTest, ANameThatIsNotUtf8IsListedAndPreviewedByItsBytes)
{
    const QString folder = m_dir.mkdir(QStringLiteral("raw"));
    const std::string path = native(folder) + "/bad\xff.png";
    const QByteArray bytes = redPng(3, 5);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    ::close(fd);
    addFolder(0, folder);
    ASSERT_EQ(list(0).EntryCount(), 2);
    EXPECT_EQ(list(0).EntryAt(2)->Tag(), path);
    EXPECT_EQ(text(QStringLiteral("lblImgSize0")), QStringLiteral("3x5"));
    EXPECT_TRUE(child(QStringLiteral("imgNotFound0"))->isHidden());
}
#endif

TEST_F(ListsTest, ClosingDuringALongAdditionStopsItAndEnds)
{
    const QByteArray bytes = redPng(1, 1);
    // Enough files that adding them takes longer than the window may go without its events, in subfolders of a
    // few hundred: under Wine each new name is looked for through its whole folder, so 30,000 in one folder
    // took two minutes to write.
    constexpr int kFolders = 60;
    constexpr int kFilesEach = 250;
    for (int f = 0; f < kFolders; ++f) {
        for (int i = 0; i < kFilesEach; ++i)
            m_dir.write(
                QStringLiteral("many/f%1/t%2.png").arg(f, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0')),
                bytes);
    }
    // Closes the window as soon as the addition lets events through with entries in the list.
    QTimer closer;
    closer.setInterval(0);
    bool closedEarly = true;
    QObject::connect(&closer, &QTimer::timeout, [&]() {
        if (list(0).EntryCount() == 0)
            return;
        closer.stop();
        closedEarly = m_window->close();
    });
    closer.start();
    addFolder(0, m_dir.filePath(QStringLiteral("many")), Qt::ShiftModifier);
    EXPECT_FALSE(closer.isActive()); // the addition let events through
    EXPECT_FALSE(closedEarly); // the close waited for the addition to unwind
    EXPECT_TRUE(m_window->exitRequested());
    EXPECT_TRUE(m_window->isHidden());
    EXPECT_GT(list(0).EntryCount(), 0);
    EXPECT_LT(list(0).EntryCount(), 1 + kFolders + kFolders * kFilesEach); // not every entry
    EXPECT_TRUE(m_prompter->asked.empty());
}

TEST_F(ListsTest, CancelledOrInvalidChoiceAddsNothing)
{
    m_dir.write(QStringLiteral("bad.png"), "GIF89a");
    m_dir.mkdir(QStringLiteral("nothing"));
    click(QStringLiteral("cmdAdd0")); // the dialog is cancelled
    EXPECT_EQ(m_dialogs->openCount, 1);
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("0 Items"));
    EXPECT_TRUE(child(QStringLiteral("tvwTextures0"))->toolTip().isEmpty());

    // A pick that adds nothing says why, and the status stays until something else changes it.
    addFiles(0, m_dir.path(), {"bad.png"});
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Invalid PNG File."));
    addFolder(0, m_dir.filePath(QStringLiteral("nothing")));
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: No texture files found."));
    EXPECT_EQ(list(0).EntryCount(), 0);
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("0 Items"));
    EXPECT_FALSE(button(QStringLiteral("cmdStart"))->isEnabled());
    // A pick that adds something names what it refused.
    m_dir.write(QStringLiteral("good.png"), redPng(2, 2));
    addFiles(0, m_dir.path(), {"bad.png", "good.png"});
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Not added: bad.png (Invalid PNG File)."));
}

TEST_F(ListsTest, PreviewVerdictFollowsTheSliderAndIgnoreStretching)
{
    m_dir.write(QStringLiteral("s.png"), redPng(8, 8));
    m_dir.write(QStringLiteral("m.png"), redPng(8, 8, 10));
    m_dir.write(QStringLiteral("tall.png"), redPng(8, 10));
    addFiles(0, m_dir.path(), {"s.png"});
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("Add Textures to Compare")); // one side only
    addFiles(1, m_dir.path(), {"m.png", "tall.png"});
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));
    EXPECT_EQ(matchColour(), QColor(255, 0, 0));

    auto* slider = child<QSlider>(QStringLiteral("sldTolerance"));
    slider->setValue(10);
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
    EXPECT_EQ(matchColour(), QColor(0, 200, 0));
    slider->setValue(9);
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));

    // 8x8 against 8x10: the allowance for height 8 is 2.
    clickEntry(1, entryNamed(1, "tall.png"));
    EXPECT_EQ(text(QStringLiteral("lblImgTitle1")), QStringLiteral("tall.png"));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
    clickBox(QStringLiteral("chkIgnoreStretch"));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));
    clickBox(QStringLiteral("chkIgnoreStretch"));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
}

TEST_F(ListsTest, ThumbnailIsCentredAndTitlesAreCutAt27Characters)
{
    const std::string exact = "abcdefghijklmnopqrstuvw.png"; // 27 characters
    const std::string longer = "abcdefghijklmnopqrstuvwx.png"; // 28
    m_dir.write(QString::fromStdString(exact), redPng(4, 4));
    m_dir.write(QString::fromStdString(longer), redPng(256, 256));
    addFiles(0, m_dir.path(), {exact, longer});
    EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QString::fromStdString(exact));
    const Surface& small = thumbnail(0)->surface();
    EXPECT_EQ(small.pixel(94, 94), 0x00C80000u); // the texture, centred
    EXPECT_EQ(small.pixel(0, 0), 0x00FFFFFFu); // the background
    EXPECT_NE(small.pixel(8, 0), small.pixel(0, 0)); // white and grey squares

    clickEntry(0, entryNamed(0, longer));
    EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("abcdefghijklmnopqrstuvwx.pn") + QChar(0x2026));
    EXPECT_EQ(label(QStringLiteral("lblImgTitle0"))->toolTip(), QString::fromStdString(longer));
    EXPECT_EQ(text(QStringLiteral("lblImgSize0")), QStringLiteral("256x256"));
    // Larger than the box: cut at its edges.
    EXPECT_EQ(thumbnail(0)->surface().pixel(0, 0), 0x00C80000u);
}

TEST_F(ListsTest, ATitleOfWideLettersIsDrawnCutToTheLabel)
{
    const std::string wide(40, 'W');
    m_dir.write(QString::fromStdString(wide + ".png"), redPng(4, 4));
    m_dir.write(QStringLiteral("short.png"), redPng(4, 4));
    addFiles(0, m_dir.path(), {wide + ".png", "short.png"});
    auto* title = child<TitleLabel>(QStringLiteral("lblImgTitle0"));
    EXPECT_EQ(title->text(), QString::fromStdString(wide.substr(0, 27)) + QChar(0x2026));
    const QString shown = title->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->contentsRect().width());
    clickEntry(0, entryNamed(0, "short.png"));
    EXPECT_EQ(title->shownText(), QStringLiteral("short.png"));
}

// A name wider than the screen: the title's tooltip goes on over more lines, each within the screen, so that the
// hash at the name's end can be read.
TEST_F(ListsTest, ALongTitlesTooltipFitsTheScreen)
{
    const std::string name = std::string(220, 'W') + "_a3f5e6d7c8b9a0f1_14.png";
    m_dir.write(QString::fromStdString(name), redPng(4, 4));
    addFiles(0, m_dir.path(), {name});
    auto* title = child<TitleLabel>(QStringLiteral("lblImgTitle0"));
    ASSERT_EQ(title->toolTip(), QString::fromStdString(name));
    const QFontMetrics metrics(QToolTip::font());
    const int screenWidth = title->screen()->availableGeometry().width();
    ASSERT_GT(metrics.horizontalAdvance(title->toolTip()), screenWidth) << "the name is wider than the screen";

    QHelpEvent help(QEvent::ToolTip, title->rect().center(), title->mapToGlobal(title->rect().center()));
    QApplication::sendEvent(title, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    const QStringList lines = QToolTip::text().split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), screenWidth - 48) << line.toStdString();
    EXPECT_EQ(lines.join(QString()), QString::fromStdString(name));
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("14.png")));
    QToolTip::hideText();
}

// Windows names cannot hold "<" or ">".
#ifndef _WIN32
// A name that looks like markup shows as written in the thumbnail title, its tooltip, the status, and the pair
// view's titles and their tooltips (Qt would take it for rich text: "a<b>c.png" showing as a bold "c.png").
TEST_F(ListsTest, ANameThatLooksLikeMarkupShowsAsWritten)
{
    const QString name = QStringLiteral("a<b>c.png");
    m_dir.write(name, redPng(4, 4));
    m_dir.write(QStringLiteral("x<i>y.png"), "not a picture");
    addFiles(0, m_dir.path(), {"x<i>y.png", "a<b>c.png"});
    auto* status = label(QStringLiteral("staStatus_STATUS"));
    EXPECT_EQ(shownText(status->text(), status->textFormat()),
        QStringLiteral("Status: Not added: x<i>y.png (Invalid PNG File)."));
    auto* title = child<TitleLabel>(QStringLiteral("lblImgTitle0"));
    EXPECT_EQ(shownText(title->text(), title->textFormat()), name);
    QHelpEvent help(QEvent::ToolTip, title->rect().center(), title->mapToGlobal(title->rect().center()));
    QApplication::sendEvent(title, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(shownText(QToolTip::text()), name);
    QToolTip::hideText();

    addFiles(1, m_dir.path(), {"a<b>c.png"});
    QTest::mouseDClick(child(QStringLiteral("picThumbnail1")), Qt::LeftButton);
    ASSERT_NE(m_window->pairView(), nullptr);
    int titles = 0;
    for (const QLabel* shown : m_window->pairView()->findChildren<QLabel*>()) {
        if (!shown->toolTip().contains(QStringLiteral("c.png")))
            continue; // not a title of the pair
        ++titles;
        EXPECT_EQ(shownText(shown->toolTip()), name);
        EXPECT_TRUE(shownText(shown->text(), shown->textFormat()).contains(name)) << shown->text().toStdString();
    }
    EXPECT_EQ(titles, 2);
}
#endif

TEST_F(ListsTest, ATextureThatCannotBeOpenedShowsThePlaceholderAndReportsTwice)
{
    const QString path = m_dir.write(QStringLiteral("gone.png"), redPng(4, 4));
    m_dir.write(QStringLiteral("ok.png"), redPng(4, 4));
    addFiles(0, m_dir.path(), {"ok.png", "gone.png"});
    addFiles(1, m_dir.path(), {"ok.png"});
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
    QFile::remove(path);
    clickEntry(0, entryNamed(0, "gone.png"));
    EXPECT_FALSE(child(QStringLiteral("imgNotFound0"))->isHidden());
    EXPECT_TRUE(text(QStringLiteral("lblImgTitle0")).isEmpty());
    EXPECT_FALSE(thumbnail(0)->hasDrawing());
    const QString report = m_window->reportText();
    EXPECT_TRUE(
        report.contains(QStringLiteral("] [!] Error loading file'gone.png'!\r\n\r\n[!] Error: Can't open file '") + path
            + QStringLiteral("'!\r\n")))
        << report.toStdString();
    // The side no longer holds a texture the user sees: the verdict about ok.png is gone, and nothing
    // compares that side until it previews a texture again.
    EXPECT_EQ(m_window->compareSurfaces().tag(0), "");
    EXPECT_EQ(m_window->compareSurfaces().tag(1), "OK");
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QString());
    child<QSlider>(QStringLiteral("sldTolerance"))->setValue(20);
    clickBox(QStringLiteral("chkIgnoreStretch"));
    clickEntry(1, entryNamed(1, "ok.png"));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QString());

    clickEntry(0, entryNamed(0, "ok.png"));
    EXPECT_TRUE(child(QStringLiteral("imgNotFound0"))->isHidden());
    EXPECT_EQ(m_window->compareSurfaces().tag(0), "OK");
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
}

TEST_F(ListsTest, AFailedPreviewKeepsTheGuidanceText)
{
    m_dir.write(QStringLiteral("ok.png"), redPng(4, 4));
    m_dir.write(QStringLiteral("cut.png"), redPng(4, 4).left(40)); // a truncated file
    addFiles(0, m_dir.path(), {"ok.png", "cut.png"});
    ASSERT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("Add Textures to Compare"));
    clickEntry(0, entryNamed(0, "cut.png"));
    EXPECT_FALSE(child(QStringLiteral("imgNotFound0"))->isHidden());
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("Add Textures to Compare"));
}

TEST_F(ListsTest, RemovingOrClearingTakesThePlaceholderOfAFailedPreviewAway)
{
    m_dir.write(QStringLiteral("F/gone.png"), redPng(4, 4));
    m_dir.write(QStringLiteral("gone.png"), redPng(4, 4));
    addFolder(0, m_dir.filePath(QStringLiteral("F")));
    addFiles(1, m_dir.path(), {"gone.png"});
    QFile::remove(m_dir.filePath(QStringLiteral("F/gone.png")));
    QFile::remove(m_dir.filePath(QStringLiteral("gone.png")));
    clickEntry(0, entryNamed(0, "gone.png"));
    clickEntry(1, entryNamed(1, "gone.png"));
    ASSERT_FALSE(child(QStringLiteral("imgNotFound0"))->isHidden());
    ASSERT_FALSE(child(QStringLiteral("imgNotFound1"))->isHidden());

    click(QStringLiteral("cmdRemove0")); // takes the texture and its emptied folder
    EXPECT_EQ(list(0).EntryCount(), 0);
    EXPECT_TRUE(child(QStringLiteral("imgNotFound0"))->isHidden());
    click(QStringLiteral("cmdClear1"));
    EXPECT_TRUE(child(QStringLiteral("imgNotFound1"))->isHidden());
}

TEST_F(ListsTest, RemovingTheLastChildSelectsTheEntryBeforeIt)
{
    m_dir.write(QStringLiteral("F/a.png"), redPng(2, 2));
    m_dir.write(QStringLiteral("F/b.png"), redPng(2, 2));
    addFolder(0, m_dir.filePath(QStringLiteral("F")));
    clickEntry(0, entryNamed(0, "b.png"));
    EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("b.png"));
    click(QStringLiteral("cmdRemove0"));
    EXPECT_EQ(outline(0), "F\n  a.png\n");
    EXPECT_EQ(selectedText(0), "a.png");
    EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("a.png"));
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("2 Files"));
}

TEST_F(ListsTest, RemovingTheOnlyTextureTakesItsFolderAndEmptiesTheList)
{
    m_dir.write(QStringLiteral("F/a.png"), redPng(2, 2));
    addFolder(0, m_dir.filePath(QStringLiteral("F")));
    addFolder(1, m_dir.filePath(QStringLiteral("F")));
    EXPECT_TRUE(button(QStringLiteral("cmdStart"))->isEnabled());
    click(QStringLiteral("cmdRemove0"));
    EXPECT_EQ(list(0).EntryCount(), 0);
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("0 Files"));
    EXPECT_TRUE(child(QStringLiteral("tvwTextures0"))->toolTip().isEmpty());
    EXPECT_TRUE(text(QStringLiteral("lblImgTitle0")).isEmpty());
    EXPECT_EQ(m_window->compareSurfaces().tag(0), "");
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Waiting for Textures."));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("Add Textures to Compare"));
    EXPECT_FALSE(button(QStringLiteral("cmdStart"))->isEnabled());
    // Nothing left to remove.
    click(QStringLiteral("cmdRemove0"));
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("0 Files"));
}

TEST_F(ListsTest, RemovingTheFirstTopLevelTextureSelectsTheOneThatMovedUp)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        m_dir.write(QString::fromLatin1(name), redPng(2, 2));
    addFiles(0, m_dir.path(), {"a.png", "b.png", "c.png"});
    EXPECT_EQ(selectedText(0), "a.png");
    click(QStringLiteral("cmdRemove0"));
    EXPECT_EQ(outline(0), "b.png\nc.png\n");
    EXPECT_EQ(selectedText(0), "b.png");
    EXPECT_EQ(text(QStringLiteral("lblImgTitle0")), QStringLiteral("b.png"));
}

TEST_F(ListsTest, RemovingAFolderTakesItsTexturesAndOnlyFoldersLeftSelectNothing)
{
    m_dir.write(QStringLiteral("F/G/a.png"), redPng(2, 2));
    m_dir.write(QStringLiteral("H/b.png"), redPng(2, 2));
    addFolder(0, m_dir.filePath(QStringLiteral("H")));
    addFolder(0, m_dir.filePath(QStringLiteral("F")), Qt::ShiftModifier);
    EXPECT_EQ(outline(0), "H\n  b.png\nF\n  G\n    a.png\n");

    list(0).EntryAt(1)->setSelected(true); // the folder H
    click(QStringLiteral("cmdRemove0"));
    EXPECT_EQ(outline(0), "F\n  G\n    a.png\n");

    // One pass removes G, emptied by the removal of a.png, but not F, which empties only then.
    clickEntry(0, entryNamed(0, "a.png"));
    click(QStringLiteral("cmdRemove0"));
    EXPECT_EQ(outline(0), "F\n");
    EXPECT_EQ(text(QStringLiteral("lblCount0")), QStringLiteral("1 Files"));
    EXPECT_EQ(list(0).SelectedEntry(), nullptr);
    EXPECT_FALSE(child<QTreeView>(QStringLiteral("tvwTextures0"))->selectionModel()->hasSelection());
    EXPECT_TRUE(text(QStringLiteral("lblImgTitle0")).isEmpty());
    EXPECT_FALSE(thumbnail(0)->hasDrawing());
}

TEST_F(ListsTest, ClearEmptiesTheListAndDisablesStart)
{
    m_dir.write(QStringLiteral("a.png"), redPng(2, 2));
    addFiles(0, m_dir.path(), {"a.png"});
    addFiles(1, m_dir.path(), {"a.png"});
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH"));
    click(QStringLiteral("cmdClear1"));
    EXPECT_EQ(list(1).EntryCount(), 0);
    EXPECT_EQ(text(QStringLiteral("lblCount1")), QStringLiteral("0 Files"));
    EXPECT_TRUE(child(QStringLiteral("tvwTextures1"))->toolTip().isEmpty());
    EXPECT_TRUE(text(QStringLiteral("lblImgSize1")).isEmpty());
    EXPECT_EQ(m_window->compareSurfaces().tag(1), "");
    EXPECT_EQ(m_window->compareSurfaces().tag(0), "OK");
    EXPECT_FALSE(button(QStringLiteral("cmdStart"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("Add Textures to Compare"));
    EXPECT_EQ(panel("STATUS"), QStringLiteral("Status: Waiting for Textures."));
}

} // namespace
