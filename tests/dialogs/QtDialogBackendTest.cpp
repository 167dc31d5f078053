#include "dialogs/QtDialogBackend.h"
#include "dialogs/FileChooserDialog.h"
#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"

#include "files/modFiles.h"
#include "support/NoFonts.h"
#include "support/ShownText.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using namespace std::string_literals;

// Acts on the next modal chooser as soon as it is shown; keep the returned timer until the dialog ends. A
// dialog the act leaves open is cancelled, so that a failing test fails instead of waiting forever.
[[nodiscard]] std::unique_ptr<QTimer> whenDialogShows(std::function<void(FileChooserDialog*)> act)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QTimer* raw = poll.get();
    QObject::connect(raw, &QTimer::timeout, [raw, act]() {
        auto* dialog = qobject_cast<FileChooserDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        raw->stop();
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
    return poll;
}

template <class T = QWidget> T* part(QWidget* dialog, const char* name)
{
    auto* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QTreeView* list(QWidget* dialog)
{
    return part<QTreeView>(dialog, "fileList");
}

// The row whose shown name is shown (the list's Name column).
QModelIndex rowShown(QWidget* dialog, const QString& shown)
{
    QAbstractItemModel* model = list(dialog)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == shown)
            return model->index(row, 0);
    }
    ADD_FAILURE() << "no row " << shown.toStdString();
    return {};
}

void select(QWidget* dialog, const QStringList& shown)
{
    QTreeView* view = list(dialog);
    view->selectionModel()->clear();
    for (const QString& name : shown)
        view->selectionModel()->select(rowShown(dialog, name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A real double click: press and release, then the second press (the test library sends that one alone).
void doubleClick(QTreeView* view, const QModelIndex& index)
{
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void clickAccept(QWidget* dialog)
{
    QTest::mouseClick(part<QPushButton>(dialog, "acceptButton"), Qt::LeftButton);
}

QString nameBox(QWidget* dialog)
{
    return part<QLineEdit>(dialog, "fileNameEdit")->text();
}

QString message(QWidget* dialog)
{
    QLabel* label = part<QLabel>(dialog, "messageLabel");
    return label->isVisibleTo(dialog) ? label->text() : QString();
}

std::string showAddDialog(clsInterface_CommonDialogs& dialogs)
{
    return dialogs.ShowOpen(nullptr, QStringLiteral("Texture Files (*.png)") + QChar(0) + QStringLiteral("*.png"),
        QStringLiteral("Select Texture Files or Folder"), clsInterface_CommonDialogs::kEntireFolder, true, true);
}

std::string under(const std::string& folder, const std::string& name)
{
    return modFiles::AddBackslash(folder) + name;
}

std::string inside(const TempFolder& dir, const std::string& name)
{
    return under(dir.path(), name);
}

TEST(FileChooserDialog, KeepingTheProposedNameGivesTheShownFolder)
{
    TempFolder dir;
    dir.write("a.png", "x");
    dir.write("b.txt", "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    QString title;
    QString proposed;
    QStringList filters;
    int rows = 0;
    const auto poll = whenDialogShows([&](FileChooserDialog* dialog) {
        title = dialog->windowTitle();
        proposed = nameBox(dialog);
        rows = list(dialog)->model()->rowCount();
        filters << part<QComboBox>(dialog, "filterBox")->itemText(0);
        clickAccept(dialog);
    });
    EXPECT_EQ(showAddDialog(dialogs), "<Entire Folder>");
    EXPECT_EQ(dialogs.Folder(), dir.path());
    EXPECT_EQ(title, QStringLiteral("Select Texture Files or Folder"));
    EXPECT_EQ(proposed, QStringLiteral("<Entire Folder>"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Texture Files (*.png)")});
    EXPECT_EQ(rows, 1); // b.txt is not a texture
}

TEST(FileChooserDialog, SeveralFilesComeBackInTheListsOrderWithTheirFolder)
{
    TempFolder dir;
    dir.write("sub/b.png", "x");
    dir.write("sub/a.png", "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(inside(dir, "sub"));
    QString shown;
    const auto poll = whenDialogShows([&shown](FileChooserDialog* dialog) {
        select(dialog, {QStringLiteral("b.png"), QStringLiteral("a.png")});
        shown = nameBox(dialog);
        clickAccept(dialog);
    });
    EXPECT_EQ(showAddDialog(dialogs), "a.png\0b.png"s);
    EXPECT_EQ(shown, QStringLiteral("\"a.png\" \"b.png\""));
    EXPECT_EQ(dialogs.Folder(), inside(dir, "sub"));
    EXPECT_EQ(dialogs.FileTitle(), "a.png");

    // The next dialog opens where this one ended.
    std::string startedIn;
    const auto again = whenDialogShows([&startedIn](FileChooserDialog* dialog) {
        startedIn = dialog->chooser().folder();
        dialog->reject();
    });
    EXPECT_EQ(showAddDialog(dialogs), "");
    EXPECT_EQ(startedIn, inside(dir, "sub"));
    EXPECT_EQ(dialogs.Folder(), inside(dir, "sub"));
}

TEST(FileChooserDialog, KeysEnterFoldersGoUpAndFindNames)
{
    TempFolder dir;
    dir.write("inner/zeta.png", "x");
    dir.write("inner/alpha.png", "x");
    dir.write("inner/deeper/x.png", "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    QString found;
    QString proposedAgain;
    std::string afterBackspace;
    const auto poll = whenDialogShows([&](FileChooserDialog* dialog) {
        QTreeView* view = list(dialog);
        view->setFocus();
        view->setCurrentIndex(rowShown(dialog, QStringLiteral("inner")));
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_EQ(dialog->chooser().folder(), inside(dir, "inner"));
        QTest::keyClicks(view, QStringLiteral("ze"));
        found = view->currentIndex().data().toString();
        // Double-click enters too; the proposed name stands again there.
        doubleClick(view, rowShown(dialog, QStringLiteral("deeper")));
        proposedAgain = nameBox(dialog);
        EXPECT_EQ(dialog->chooser().folder(), under(inside(dir, "inner"), "deeper"));
        QTest::keyClick(view, Qt::Key_Backspace);
        afterBackspace = dialog->chooser().folder();
        // Enter on a file chooses it.
        view->setCurrentIndex(rowShown(dialog, QStringLiteral("zeta.png")));
        QTest::keyClick(view, Qt::Key_Return);
    });
    EXPECT_EQ(showAddDialog(dialogs), "zeta.png");
    EXPECT_EQ(found, QStringLiteral("zeta.png"));
    EXPECT_EQ(proposedAgain, QStringLiteral("<Entire Folder>"));
    EXPECT_EQ(afterBackspace, inside(dir, "inner"));
    EXPECT_EQ(dialogs.Folder(), inside(dir, "inner"));
}

TEST(FileChooserDialog, ATypedLocationIsShownAndAWrongOneSaysWhy)
{
    TempFolder dir;
    dir.write("there/t.png", "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    QString refused;
    QString keptTyping;
    const auto poll = whenDialogShows([&](FileChooserDialog* dialog) {
        auto* location = part<QLineEdit>(dialog, "locationEdit");
        location->setText(fromNativePath(inside(dir, "nowhere")));
        QTest::keyClick(location, Qt::Key_Return);
        refused = message(dialog);
        keptTyping = location->text();
        EXPECT_EQ(dialog->chooser().folder(), dir.path());
        location->setText(fromNativePath(inside(dir, "there")));
        QTest::keyClick(location, Qt::Key_Return);
        EXPECT_TRUE(message(dialog).isEmpty());
        clickAccept(dialog);
    });
    EXPECT_EQ(showAddDialog(dialogs), "<Entire Folder>");
    EXPECT_EQ(dialogs.Folder(), inside(dir, "there"));
    EXPECT_TRUE(refused.contains(QStringLiteral("does not exist"))) << refused.toStdString();
    EXPECT_EQ(keptTyping, fromNativePath(inside(dir, "nowhere")));
}

// As a user with the keyboard (and the run under Wine) does it: the folder's path typed over the proposed
// name, Enter opens it, Enter again takes the whole folder.
TEST(FileChooserDialog, APathTypedIntoTheNameBoxOpensAndEnterTakesTheFolder)
{
    TempFolder dir;
    dir.write("deep/er/t.png", "x");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    bool focusedOnName = false;
    const auto poll = whenDialogShows([&](FileChooserDialog* dialog) {
        auto* name = part<QLineEdit>(dialog, "fileNameEdit");
        focusedOnName = dialog->focusWidget() == name;
        QTest::keyClicks(name, fromNativePath(under(inside(dir, "deep"), "er")));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(dialog->chooser().folder(), under(inside(dir, "deep"), "er"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(showAddDialog(dialogs), "<Entire Folder>");
    EXPECT_EQ(dialogs.Folder(), under(inside(dir, "deep"), "er"));
    EXPECT_TRUE(focusedOnName);
}

TEST(FileChooserDialog, AVanishedOrUnreadableFolderGivesAClearMessageAndLosesNothing)
{
    TempFolder dir;
    dir.write("a.png", "x");
    dir.mkdir("gone");
    dir.mkdir("locked");
    FileChooser::FileSystem fs = FileChooser::realFileSystem();
    const std::string locked = inside(dir, "locked");
    fs.browse = [locked](const std::string& folder) {
        if (folder != locked)
            return modFiles::BrowseFolder(folder);
        modFiles::BrowsedFolder refused;
        refused.status = modFiles::BrowsedFolder::Status::Unreadable;
        refused.why = "Permission denied";
        return refused;
    };
    ChooserSetup setup;
    setup.multiSelection = true;
    setup.validate = false;
    setup.proposedName = "<Entire Folder>";
    FileChooserDialog dialog(nullptr, setup, QStringLiteral("Select"), {}, dir.path(), fs);
    dialog.show();
    QTreeView* view = list(&dialog);

    std::filesystem::remove_all(inside(dir, "gone"));
    doubleClick(view, rowShown(&dialog, QStringLiteral("gone")));
    EXPECT_TRUE(message(&dialog).contains(QStringLiteral("does not exist"))) << message(&dialog).toStdString();
    EXPECT_EQ(dialog.chooser().folder(), dir.path());
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->currentIndex().data().toString(), QStringLiteral("gone"));

    view->setCurrentIndex(rowShown(&dialog, QStringLiteral("locked")));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(message(&dialog).toStdString(), "The folder \"" + locked + "\" cannot be read: Permission denied.");
    EXPECT_EQ(dialog.chooser().folder(), dir.path());

    // The shown folder itself gone when the proposed name is accepted: said, and the dialog stays as it was.
    dir.mkdir("shown");
    auto* location = part<QLineEdit>(&dialog, "locationEdit");
    location->setText(fromNativePath(inside(dir, "shown")));
    QTest::keyClick(location, Qt::Key_Return);
    ASSERT_EQ(dialog.chooser().folder(), inside(dir, "shown"));
    std::filesystem::remove_all(inside(dir, "shown"));
    clickAccept(&dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(message(&dialog).contains(QStringLiteral("does not exist"))) << message(&dialog).toStdString();
    EXPECT_EQ(nameBox(&dialog), QStringLiteral("<Entire Folder>"));
    EXPECT_EQ(dialog.chooser().folder(), inside(dir, "shown"));
    // Up leads back out.
    QTest::mouseClick(part<QToolButton>(&dialog, "upButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.chooser().folder(), dir.path());
}

TEST(FileChooserDialog, CancelledOpenAndFolderGiveNothing)
{
    TempFolder dir;
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    const auto poll = whenDialogShows([](FileChooserDialog* dialog) {
        QTest::mouseClick(part<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(showAddDialog(dialogs), "");
    EXPECT_EQ(dialogs.Folder(), dir.path());

    const auto poll2 = whenDialogShows([](FileChooserDialog* dialog) {
        EXPECT_EQ(dialog->chooser().setup().purpose, ChooserPurpose::Folder);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.ShowFolder(nullptr, false, true, QStringLiteral("Select the Mirrored Textures folder")), "");
    EXPECT_TRUE(dialogs.CancelError());
}

TEST(FileChooserDialog, TheFolderBrowserGivesTheSelectedFolderAndOpensWhereItEnded)
{
    TempFolder dir;
    dir.mkdir("mirror");
    dir.write("file.png", "x");
    clsInterface_CommonDialogs dialogs;
    QString title;
    int rows = -1;
    const auto poll = whenDialogShows([&](FileChooserDialog* dialog) {
        title = dialog->windowTitle();
        auto* location = part<QLineEdit>(dialog, "locationEdit");
        location->setText(fromNativePath(dir.path()));
        QTest::keyClick(location, Qt::Key_Return);
        rows = list(dialog)->model()->rowCount(); // folders only
        select(dialog, {QStringLiteral("mirror")});
        clickAccept(dialog);
    });
    EXPECT_EQ(dialogs.ShowFolder(nullptr, false, true, QStringLiteral("Select the Mirrored Textures folder")),
        inside(dir, "mirror"));
    EXPECT_FALSE(dialogs.CancelError());
    EXPECT_EQ(title, QStringLiteral("Select the Mirrored Textures folder"));
    EXPECT_EQ(rows, 1);

    // Nothing selected: the shown folder, which is where the last one ended.
    const auto again = whenDialogShows([](FileChooserDialog* dialog) { clickAccept(dialog); });
    EXPECT_EQ(
        dialogs.ShowFolder(nullptr, false, true, QStringLiteral("Select the Output folder for the Copy operation")),
        inside(dir, "mirror"));
}

#ifndef _WIN32
// The fault this dialog mends: names that are not UTF-8 could be neither chosen nor entered.
TEST(FileChooserDialog, NamesThatAreNotUtf8CanBeChosenAndEntered)
{
    TempFolder dir;
    const std::string file = "tex\xff\xfe.png";
    const std::string folder = "pack\xe9";
    dir.write(file, "x");
    dir.write("plain.png", "x");
    dir.write(folder + "/in.png", "x");
    const QString fileShown = fromNativePath(file);
    const QString folderShown = fromNativePath(folder);
    ASSERT_TRUE(fileShown.contains(QChar(0xFFFD))); // shown, visibly not as typed
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());

    const auto one = whenDialogShows([&](FileChooserDialog* dialog) {
        select(dialog, {fileShown});
        clickAccept(dialog);
    });
    EXPECT_EQ(showAddDialog(dialogs), file);
    EXPECT_EQ(dialogs.Folder(), dir.path());

    const auto several = whenDialogShows([&](FileChooserDialog* dialog) {
        select(dialog, {QStringLiteral("plain.png"), fileShown});
        clickAccept(dialog);
    });
    EXPECT_EQ(showAddDialog(dialogs), "plain.png\0"s + file);

    const auto entered = whenDialogShows([&](FileChooserDialog* dialog) {
        QTreeView* view = list(dialog);
        view->setFocus();
        view->setCurrentIndex(rowShown(dialog, folderShown));
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(part<QLineEdit>(dialog, "locationEdit")->text(), fromNativePath(inside(dir, folder)));
        clickAccept(dialog);
    });
    EXPECT_EQ(showAddDialog(dialogs), "<Entire Folder>");
    EXPECT_EQ(dialogs.Folder(), inside(dir, folder));

    const auto chosen = whenDialogShows([&](FileChooserDialog* dialog) {
        auto* location = part<QLineEdit>(dialog, "locationEdit");
        location->setText(fromNativePath(dir.path()));
        QTest::keyClick(location, Qt::Key_Return);
        select(dialog, {folderShown});
        clickAccept(dialog);
    });
    EXPECT_EQ(
        dialogs.ShowFolder(nullptr, false, true, QStringLiteral("Select the Output folder for the Copy operation")),
        inside(dir, folder));
}
#endif

#ifdef _WIN32
// Above a drive's root the drives are listed, from the file services; each can be entered again.
TEST(FileChooserDialog, UpFromADrivesRootListsTheDrives)
{
    FileChooserDialog dialog(nullptr, {}, QStringLiteral("Open"), {}, "C:\\");
    dialog.show();
    ASSERT_EQ(dialog.chooser().folder(), "C:\\");
    auto* up = part<QToolButton>(&dialog, "upButton");
    ASSERT_TRUE(up->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_TRUE(dialog.chooser().inDrivesView());
    EXPECT_FALSE(up->isEnabled());
    EXPECT_EQ(part<QLineEdit>(&dialog, "locationEdit")->placeholderText(), QStringLiteral("Drives"));
    QTreeView* view = list(&dialog);
    view->setFocus();
    view->setCurrentIndex(rowShown(&dialog, QStringLiteral("C:")));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(dialog.chooser().folder(), "C:\\");
}
#endif

TEST(FileChooserDialog, SavingAsksBeforeReplacingAndAddsTheExtension)
{
    TempFolder dir;
    dir.write("Report.txt", "old");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    dialogs.setDefaultExt(QStringLiteral("txt"));
    QString proposed;
    QString question;
    const auto poll = whenDialogShows([&](FileChooserDialog* dialog) {
        proposed = nameBox(dialog);
        // No keeps the dialog open; Yes replaces.
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            QTimer::singleShot(20, [&question, answer]() {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                question = box->text();
                box->button(answer)->click();
            });
            part<QLineEdit>(dialog, "fileNameEdit")->setText(QStringLiteral("Report"));
            clickAccept(dialog);
            if (answer == QMessageBox::No) {
                EXPECT_TRUE(dialog->isVisible());
            }
        }
    });
    const std::string path
        = dialogs.ShowSave(nullptr, QStringLiteral("Text Files (*.txt)") + QChar(0) + QStringLiteral("*.txt"),
            QStringLiteral("Save the Report"), QStringLiteral("Report 1.txt"));
    EXPECT_EQ(path, inside(dir, "Report.txt"));
    EXPECT_EQ(proposed, QStringLiteral("Report 1.txt"));
    EXPECT_EQ(question, QStringLiteral("Report.txt already exists.\nDo you want to replace it?"));
}

// Windows names cannot hold "<" or ">".
#ifndef _WIN32
// The question names the file as written, also a name that looks like markup.
TEST(FileChooserDialog, TheReplaceQuestionShowsANameThatLooksLikeMarkupAsWritten)
{
    TempFolder dir;
    dir.write("a<b>c.txt", "old");
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    QString question;
    const auto poll = whenDialogShows([&](FileChooserDialog* dialog) {
        QTimer::singleShot(20, [&question]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            question = shownText(box->text(), box->textFormat());
            box->button(QMessageBox::Yes)->click();
        });
        part<QLineEdit>(dialog, "fileNameEdit")->setText(QStringLiteral("a<b>c.txt"));
        clickAccept(dialog);
    });
    const std::string path = dialogs.ShowSave(nullptr,
        QStringLiteral("Text Files (*.txt)") + QChar(0) + QStringLiteral("*.txt"), QStringLiteral("Save"), QString());
    EXPECT_EQ(path, inside(dir, "a<b>c.txt"));
    EXPECT_EQ(question.toStdString(), "a<b>c.txt already exists.\nDo you want to replace it?");
}
#endif

// Dump names are long and differ at their ends: the Name column is as wide as the longest, whatever the font.
TEST(FileChooserDialog, TheNameColumnFitsTheNames)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << kNoFonts;
    TempFolder dir;
    // Longer than the screen is wide at the larger font: the list scrolls sideways rather than cut it.
    const std::string name = "tex1_128x128_00000000_1a2b3c4d_0123456789abcdef_14_fedcba9876543210_ffffffff_00112233_"
                             "44556677_8899aabb_ccddeeff_mip1.png";
    dir.write(name, "x");
    const QFont before = QApplication::font();
    for (const int points : {9, 18}) {
        QFont large = before;
        large.setPointSize(points);
        QApplication::setFont(large);
        FileChooserDialog dialog(nullptr, {}, QStringLiteral("Open"), {}, dir.path());
        dialog.show();
        QApplication::processEvents();
        QTreeView* view = list(&dialog);
        const int needed = view->fontMetrics().horizontalAdvance(QString::fromStdString(name));
        EXPECT_GE(view->header()->sectionSize(0), needed) << points << " pt";
        EXPECT_GE(view->header()->length(), view->viewport()->width() - 1) << points << " pt";
    }
    QApplication::setFont(before);
}

// Nothing of the dialogs is kept anywhere: Qt's own dialog wrote its settings into the user's configuration.
TEST(FileChooserDialog, NoSettingsAreWritten)
{
    TempFolder dir;
    clsInterface_CommonDialogs dialogs;
    dialogs.setFolder(dir.path());
    const auto poll = whenDialogShows([](FileChooserDialog* dialog) { clickAccept(dialog); });
    EXPECT_EQ(showAddDialog(dialogs), "<Entire Folder>");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_FALSE(QFile::exists(config + QStringLiteral("/QtProject.conf")));
}

TEST(QtDialogBackend, PropertiesFindAFileByItsBytesAndFailForAMissingOne)
{
    TempFolder dir;
    clsInterface_CommonDialogs dialogs;
    EXPECT_LE(dialogs.ShowProperties(inside(dir, "none.png"), nullptr), 32);
    const std::string file = dir.write("here.png", "x");
    QWidget owner;
    EXPECT_GT(dialogs.ShowProperties(file, &owner), 32);
    EXPECT_NE(owner.findChild<QDialog*>(QStringLiteral("dlgProperties")), nullptr);
#ifndef _WIN32
    // A name that is not UTF-8 is found by its bytes.
    const std::string odd = dir.write("odd\xff.png", "x");
    QWidget other;
    EXPECT_GT(dialogs.ShowProperties(odd, &other), 32);
    auto* sheet = other.findChild<QDialog*>(QStringLiteral("dlgProperties"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), fromNativePath("odd\xff.png") + QStringLiteral(" Properties"));
#endif
}

} // namespace
