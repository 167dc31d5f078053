#include "dialogs/QtDialogBackend.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

QString fromNative(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string toNative(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

OpenFileDialog::OpenFileDialog(QWidget* parent, const CommonDialogBackend::OpenRequest& request)
    : QFileDialog(parent, request.title, fromNative(request.folder))
    , m_validate(!(request.flags & CommonDialogBackend::kNoValidate))
{
    setObjectName(QStringLiteral("dlgOpen"));
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(request.multiSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty())
        setNameFilters(request.nameFilters);
    if (!request.defaultExt.isEmpty())
        setDefaultSuffix(request.defaultExt);
    if (!request.defaultFileName.isEmpty())
        selectFile(request.defaultFileName);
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
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & kOverwritePrompt));
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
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
