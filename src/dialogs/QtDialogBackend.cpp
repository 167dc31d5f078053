#include "dialogs/QtDialogBackend.h"

#include "dialogs/NativePath.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QString fromNative(const std::string& path)
{
    return fromNativePath(path);
}

std::string toNative(const QString& path)
{
    return toNativePath(path);
}

// Qt's own sizes cut the size, type and date columns of the file list, and its Name column cuts long names
// while room stays empty beside it: the other columns fit their contents, Name takes the rest.
void openLargeEnough(QFileDialog& dialog)
{
    dialog.resize(dialog.sizeHint().expandedTo(QSize(880, 480)));
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    const QString samples[] = {QStringLiteral("999.9 KiB"), QStringLiteral("PNG image"),
        QLocale().toString(QDateTime(QDate(2000, 12, 24), QTime(23, 59)), QLocale::ShortFormat)};
    for (int column = 1; column <= 3 && column < header->count(); ++column)
        header->resizeSection(column, metrics.horizontalAdvance(samples[column - 1]) + 28);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace

OpenFileDialog::OpenFileDialog(QWidget* parent, const CommonDialogBackend::OpenRequest& request)
    : QFileDialog(parent, request.title, fromNative(request.folder))
    , m_validate(!(request.flags & CommonDialogBackend::kNoValidate))
{
    setObjectName(QStringLiteral("dlgOpen"));
    setOption(QFileDialog::DontUseNativeDialog);
    openLargeEnough(*this);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(request.multiSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty())
        setNameFilters(request.nameFilters);
    if (!request.defaultExt.isEmpty())
        setDefaultSuffix(request.defaultExt);
    if (!request.defaultFileName.isEmpty())
        selectFile(request.defaultFileName);
    if (!m_validate) {
        if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            m_openButton = box->button(QDialogButtonBox::Open);
        if (m_openButton)
            m_openButton->installEventFilter(this);
        QMetaObject::invokeMethod(this, &OpenFileDialog::allowTypedName, Qt::QueuedConnection);
    }
    if (!m_validate && !request.defaultFileName.isEmpty()) {
        m_proposedName = request.defaultFileName;
        // Entering a folder clears the name; "<Entire Folder>" must stay at hand in every folder.
        connect(this, &QFileDialog::directoryEntered, this,
            [this]() { QMetaObject::invokeMethod(this, &OpenFileDialog::proposeNameAgain, Qt::QueuedConnection); });
    }
}

QString OpenFileDialog::typedText() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QString();
}

void OpenFileDialog::allowTypedName()
{
    const QString text = typedText();
    if (m_openButton && !text.isEmpty() && !text.contains(QLatin1Char('"'))
        && !QFileInfo(directory().filePath(text)).exists())
        m_openButton->setEnabled(true);
}

bool OpenFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_openButton && event->type() == QEvent::EnabledChange && !m_openButton->isEnabled())
        QMetaObject::invokeMethod(this, &OpenFileDialog::allowTypedName, Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
}

void OpenFileDialog::proposeNameAgain()
{
    // Written into the box directly: selectFile leaves a box that has the focus alone.
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || !edit->text().isEmpty())
        return;
    edit->setText(m_proposedName);
    edit->selectAll();
    // A row still selected from the folder left behind would be taken instead of the typed name.
    for (auto* view : findChildren<QAbstractItemView*>()) {
        if (view->selectionModel())
            view->selectionModel()->clear();
    }
    if (QCompleter* completer = edit->completer())
        completer->popup()->hide();
}

void OpenFileDialog::accept()
{
    m_typedName.clear();
    const QStringList files = selectedFiles();
    if (!m_validate && files.size() == 1) {
        const QFileInfo info(files.front());
        if (!info.exists()) {
            m_typedName = info.fileName();
            QDialog::accept();
            return;
        }
        if (info.isDir()) {
            // Open on a folder enters it and clears the name: propose it again there.
            QFileDialog::accept();
            proposeNameAgain();
            QMetaObject::invokeMethod(this, &OpenFileDialog::proposeNameAgain, Qt::QueuedConnection);
            return;
        }
    }
    QFileDialog::accept();
}

CommonDialogBackend::OpenOutcome QtDialogBackend::runOpen(QWidget* owner, const OpenRequest& request)
{
    OpenFileDialog dialog(owner, request);
    OpenOutcome outcome;
    if (dialog.exec() != QDialog::Accepted)
        return outcome;
    outcome.accepted = true;
    if (!dialog.typedName().isEmpty()) {
        outcome.folder = toNative(dialog.directory().absolutePath());
        outcome.names.push_back(toNative(dialog.typedName()));
        return outcome;
    }
    const QStringList files = dialog.selectedFiles();
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (outcome.names.empty())
            outcome.folder = toNative(info.absolutePath());
        outcome.names.push_back(toNative(info.fileName()));
    }
    return outcome;
}

CommonDialogBackend::SaveOutcome QtDialogBackend::runSave(QWidget* owner, const SaveRequest& request)
{
    QFileDialog dialog(owner, request.title, fromNative(request.folder));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    openLargeEnough(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & kOverwritePrompt));
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    SaveOutcome outcome;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return outcome;
    outcome.accepted = true;
    outcome.path = toNative(dialog.selectedFiles().front());
    return outcome;
}

std::string QtDialogBackend::runFolder(QWidget* owner, const FolderRequest& request)
{
    QFileDialog dialog(owner, request.prompt);
    dialog.setObjectName(QStringLiteral("dlgFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    openLargeEnough(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !request.displayFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return toNative(dialog.selectedFiles().front());
}

int QtDialogBackend::runProperties(QWidget* owner, const std::string& fileName)
{
    // The error numbers of the shell call this stands in for: 2 file not found.
    constexpr int kFileNotFound = 2;
    constexpr int kShown = 42;
    const QFileInfo info(fromNative(fileName));
    if (fileName.empty() || !info.exists())
        return kFileNotFound;

    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QStringLiteral("dlgProperties"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(info.fileName() + QStringLiteral(" Properties"));
    auto* form = new QFormLayout;
    auto field = [dialog](const QString& text) {
        auto* edit = new QLineEdit(text, dialog);
        edit->setReadOnly(true);
        return edit;
    };
    const QLocale locale;
    form->addRow(QStringLiteral("Name:"), field(info.fileName()));
    form->addRow(QStringLiteral("Location:"), field(info.absolutePath()));
    form->addRow(QStringLiteral("Type:"), new QLabel(info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File")));
    if (!info.isDir())
        form->addRow(QStringLiteral("Size:"), new QLabel(locale.toString(info.size()) + QStringLiteral(" bytes")));
    form->addRow(QStringLiteral("Modified:"), new QLabel(locale.toString(info.lastModified(), QLocale::LongFormat)));
    form->addRow(
        QStringLiteral("Read-only:"), new QLabel(info.isWritable() ? QStringLiteral("No") : QStringLiteral("Yes")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Like the shell, the call returns at once and leaves the sheet open.
    dialog->show();
    return kShown;
}
