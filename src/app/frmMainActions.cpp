// What the window offers beyond its buttons: drops onto the lists, the Delete key, the context menus, the
// output folder link and the pair view.
#include "app/frmMain.h"

#include "app/PairView.h"
#include "app/PictureBoxes.h"
#include "app/ProgramTexts.h"
#include "app/ReportPane.h"
#include "app/TextureTreeModel.h"
#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"
#include "lists/TextureList.h"
#include "window/EntryPaths.h"
#include "window/OutputLink.h"
#include "window/ReportSaves.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QTime>
#include <QTreeView>
#include <QUrl>

namespace {

QString display(const std::string& native)
{
    return fromNativePath(native);
}

} // namespace

void frmMain::tvwTextures_PathsDropped(int Index, const std::vector<std::string>& paths, bool subfolders)
{
    m_model->tvwTextures_PathsDropped(Index, paths, subfolders);
    endIfCloseWaiting();
}

void frmMain::tvwTextures_ContextMenu(int Index, const QPoint& at)
{
    QTreeView* tree = m_list[Index].tvwTextures;
    const TextureEntry* entry = TextureTreeModel::entryAt(tree->indexAt(at));
    const std::string path = entry ? entryPath(*entry) : std::string();
    if (path.empty())
        return;
    const QString shown = display(path);
    // Shown in the report as the system writes paths ("\" on Windows).
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(display(entryFolder(*entry))));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuEntry"));
    menu.addAction(QStringLiteral("&Copy Path"), this, [shown]() { QGuiApplication::clipboard()->setText(shown); });
    menu.addAction(entry->isFolder() ? QStringLiteral("&Open Folder") : QStringLiteral("&Open Containing Folder"), this,
        [this, folder]() { openFolder(folder); });
    menu.exec(tree->viewport()->mapToGlobal(at));
}

void frmMain::tvwTextures_HoveredRow(int Index, const QModelIndex& row)
{
    m_hoveredRow[Index] = row;
    refreshTreeTooltip(Index);
}

void frmMain::openFolder(const QString& folder)
{
    const bool opened = m_openFolder ? m_openFolder(folder) : QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        appendReportText(QStringLiteral("[!] Error: Can't open the folder '") + folder + QStringLiteral("'!\r\n"));
}

void frmMain::fraReport_SaveRequested()
{
    saveFromReport(QStringLiteral("Text Files (*.txt)") + QChar(0) + QStringLiteral("*.txt"),
        QStringLiteral("Save Report as Text"), fraReport->text().toUtf8(), QStringLiteral("Report"),
        QStringLiteral("txt"));
}

void frmMain::openContextMenuFromKeyboard()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this)
        return;
    // A list or a text box takes the place in its viewport, as a click there gives it.
    QPoint at = focused->rect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(focused)) {
        const QRect row = view->visualRect(view->currentIndex());
        at = row.isValid() ? row.center() : view->viewport()->rect().center();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(focused)) {
        at = text->cursorRect().center();
    }
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QCoreApplication::sendEvent(focused, &event);
}

void frmMain::showAbout()
{
    if (m_about) {
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    // Not modal: the window and its run go on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About Quillon"),
        QString::fromStdString(aboutText()), QMessageBox::Close, this);
    box->setObjectName(QStringLiteral("frmAbout"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIconPixmap(windowIcon().pixmap(48, 48));
    box->setWindowModality(Qt::NonModal);
    m_about = box;
    box->show();
}

void frmMain::fraReport_SavePairsRequested()
{
    saveFromReport(QStringLiteral("CSV Files (*.csv)") + QChar(0) + QStringLiteral("*.csv"),
        QStringLiteral("Save the Run's Pairs as CSV"), QByteArray::fromStdString(m_model->runPairsCsv()),
        QStringLiteral("Pairs"), QStringLiteral("csv"));
}

void frmMain::saveFromReport(
    const QString& filter, const QString& title, const QByteArray& bytes, const QString& what, const QString& extension)
{
    const QString proposed = QString::fromStdString(proposedSaveName(what.toStdString(),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm")).toStdString(),
        extension.toStdString()));
    Dialogs->setDefaultExt(extension);
    const std::string path = Dialogs->ShowSave(this, filter, title, proposed);
    if (path.empty())
        return;
    // Written whole or not at all: a failed save leaves an older file as it was.
    QSaveFile file(fromNativePath(path));
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (saved)
        appendReportText(
            reportLine(QString::fromStdString(savedReportText(what.toStdString(), display(path).toStdString()))));
    else
        appendReportText(QString::fromStdString(
            saveFailedLine(what.toStdString(), display(path).toStdString(), file.errorString().toStdString())));
}

void frmMain::refreshOutputLink()
{
    // A link only while it has a folder to open; otherwise a caption like the others, disabled ones included.
    const bool opens = outputLinkOpens(lblOutput->isEnabled(), toNativePath(txtOutput->text()));
    QFont font = lblOutput->font();
    font.setUnderline(opens);
    lblOutput->setFont(font);
    QPalette palette = fraSettings->palette();
    if (opens) {
        palette.setColor(QPalette::Active, QPalette::WindowText, palette.color(QPalette::Link));
        palette.setColor(QPalette::Inactive, QPalette::WindowText, palette.color(QPalette::Link));
    }
    lblOutput->setPalette(palette);
    lblOutput->setCursor(opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    lblOutput->setProperty("opensFolder", opens);
}

void frmMain::lblOutput_Click()
{
    refreshOutputLink();
    if (lblOutput->property("opensFolder").toBool())
        openFolder(txtOutput->text());
}

void frmMain::tvwTextures_Scrolled(int index)
{
    const QTreeView* tree = m_list[index].tvwTextures;
    const QRect room = tree->viewport()->rect();
    const TextureEntry* first = TextureTreeModel::entryAt(tree->indexAt(room.topLeft()));
    const TextureEntry* last = TextureTreeModel::entryAt(tree->indexAt(room.bottomLeft()));
    // A list that ends inside the view shows everything from the first row shown on.
    const int32_t lastShown = last ? last->Index() : m_model->textureList(index).EntryCount();
    m_model->tvwTextures_Scrolled(index, first ? first->Index() : 0, first ? lastShown : 0);
}

void frmMain::appendReportText(const QString& text)
{
    fraReport->Append(text);
}

QString frmMain::reportLine(const QString& literalAndMessage) const
{
    return ReportPane::reportLine(QTime::currentTime(), literalAndMessage);
}

PromptAnswer frmMain::ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons)
{
    return m_prompter->ask(this, text, title, icon, buttons);
}
