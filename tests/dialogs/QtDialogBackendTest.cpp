#include "dialogs/QtDialogBackend.h"
#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"

#include "support/NoFonts.h"
#include "support/TempDir.h"

#include <QFontDatabase>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace std::string_literals;

std::string native(const QString& path)
{
    return toNativePath(path);
}

// Acts on the next modal file dialog as soon as it is shown; keep the returned timer until the dialog ends.
[[nodiscard]] std::unique_ptr<QTimer> whenDialogShows(std::function<void(QFileDialog*)> act)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QTimer* raw = poll.get();
    QObject::connect(raw, &QTimer::timeout, [raw, act]() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        raw->stop();
        act(dialog);
    });
    poll->start();
    return poll;
}

void typeName(QFileDialog* dialog, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

std::string showAddDialog(clsInterface_CommonDialogs& dialogs)
{
    return dialogs.ShowOpen(nullptr, QStringLiteral("Texture Files (*.png)") + QChar(0) + QStringLiteral("*.png"),
        QStringLiteral("Select Texture Files or Folder"), clsInterface_CommonDialogs::kEntireFolder, true, true);
}

TEST(QtDialogBackend, KeepingTheProposedNameGivesTheShownFolder)
{
    TempDir dir;
    dir.write(QStringLiteral("a.png"), "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(native(dir.path()));
    QString title;
    QSize size;
    const auto poll = whenDialogShows([&title, &size](QFileDialog* dialog) {
        title = dialog->windowTitle();
        size = dialog->size();
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // Open is usable for the proposed name, which names no file.
        QApplication::processEvents();
        QPushButton* open
            = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
        EXPECT_TRUE(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        if (dialog->isVisible())
            QMetaObject::invokeMethod(dialog, "reject"); // fail instead of waiting forever
    });
    EXPECT_EQ(showAddDialog(dialogs), "<Entire Folder>");
    EXPECT_EQ(dialogs.Folder(), native(dir.path()));
    EXPECT_EQ(title, QStringLiteral("Select Texture Files or Folder"));
    // Wide enough for the file list's size and date columns.
    EXPECT_GE(size.width(), 780);
    EXPECT_GE(size.height(), 460);
}

// Dump names are long and differ at their ends: the Name column takes the width the other columns leave,
// and it never cuts a name while room stays empty to its right.
TEST(QtDialogBackend, TheNameColumnTakesTheRoomItHas)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << kNoFonts;
    TempDir dir;
    const QString name = QStringLiteral("00000000_1a2b3c4d_0123456789abcdef_14.png");
    dir.write(name, "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(native(dir.path()));
    int nameWidth = 0;
    int used = 0;
    int room = 0;
    int needed = 0;
    const auto poll = whenDialogShows([&](QFileDialog* dialog) {
        QApplication::processEvents();
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        QHeaderView* header = list->header();
        nameWidth = header->sectionSize(0);
        used = header->length();
        room = list->viewport()->width();
        needed = list->fontMetrics().horizontalAdvance(name) + list->iconSize().width() + 16;
        dialog->reject();
    });
    (void)showAddDialog(dialogs);
    EXPECT_GE(used, room - 1);
    EXPECT_GE(nameWidth, needed);
}

TEST(QtDialogBackend, TheProposedNameComesBackInEveryFolderEntered)
{
    TempDir dir;
    const QString sub = dir.mkdir(QStringLiteral("inner"));
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(native(dir.path()));
    QString shownAgain;
    const auto poll = whenDialogShows([&shownAgain](QFileDialog* dialog) {
        // Open on a folder enters it, as a double click does.
        typeName(dialog, QStringLiteral("inner"));
        QMetaObject::invokeMethod(dialog, "accept");
        QApplication::processEvents();
        shownAgain = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible())
            QMetaObject::invokeMethod(dialog, "reject"); // fail instead of waiting forever
    });
    EXPECT_EQ(showAddDialog(dialogs), "<Entire Folder>");
    EXPECT_EQ(shownAgain, QStringLiteral("<Entire Folder>"));
    EXPECT_EQ(dialogs.Folder(), native(sub));
}

TEST(QtDialogBackend, SeveralFilesComeBackInOrderWithTheirFolder)
{
    TempDir dir;
    dir.write(QStringLiteral("sub/b.png"), "x");
    dir.write(QStringLiteral("sub/a.png"), "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(native(dir.filePath(QStringLiteral("sub"))));
    const auto poll = whenDialogShows([](QFileDialog* dialog) {
        typeName(dialog, QStringLiteral("\"b.png\" \"a.png\""));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(showAddDialog(dialogs), "b.png\0a.png"s);
    EXPECT_EQ(dialogs.Folder(), native(dir.filePath(QStringLiteral("sub"))));
}

TEST(QtDialogBackend, CancelledOpenAndFolderGiveNothing)
{
    TempDir dir;
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(native(dir.path()));
    const auto poll = whenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(showAddDialog(dialogs), "");
    EXPECT_EQ(dialogs.Folder(), native(dir.path()));

    const auto poll2 = whenDialogShows([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        dialog->reject();
    });
    EXPECT_EQ(dialogs.ShowFolder(nullptr, false, true, QStringLiteral("Select the Mirrored Textures folder")), "");
    EXPECT_TRUE(dialogs.CancelError());
}

TEST(QtDialogBackend, FolderBrowserReturnsTheChosenFolder)
{
    TempDir dir;
    const QString target = dir.mkdir(QStringLiteral("mirror"));
    clsInterface_CommonDialogs dialogs;
    const auto poll = whenDialogShows([target](QFileDialog* dialog) {
        dialog->setDirectory(target);
        typeName(dialog, target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(dialogs.ShowFolder(nullptr, false, true, QStringLiteral("Select the Mirrored Textures folder")),
        native(target));
    EXPECT_FALSE(dialogs.CancelError());
}

TEST(QtDialogBackend, PropertiesOfAMissingFileFail)
{
    TempDir dir;
    clsInterface_CommonDialogs dialogs;
    EXPECT_LE(dialogs.ShowProperties(native(dir.filePath(QStringLiteral("none.png"))), nullptr), 32);
    const QString file = dir.write(QStringLiteral("here.png"), "x");
    QWidget owner;
    EXPECT_GT(dialogs.ShowProperties(native(file), &owner), 32);
    EXPECT_NE(owner.findChild<QDialog*>(QStringLiteral("dlgProperties")), nullptr);
}

} // namespace
