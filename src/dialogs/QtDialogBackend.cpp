#include "dialogs/QtDialogBackend.h"

#include "dialogs/FileChooserDialog.h"
#include "dialogs/NativePath.h"
#include "files/modFiles.h"
#include "window/FileChooserRules.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

QString fromNative(const std::string& path)
{
    return fromNativePath(path);
}

std::string currentFolder()
{
    return toNativePath(QDir::currentPath());
}

} // namespace

CommonDialogBackend::OpenOutcome QtDialogBackend::runOpen(QWidget* owner, const OpenRequest& request)
{
    ChooserSetup setup;
    setup.purpose = ChooserPurpose::Open;
    setup.multiSelection = request.multiSelection;
    setup.validate = !(request.flags & kNoValidate);
    setup.proposedName = toNativePath(request.defaultFileName);
    FileChooserDialog dialog(owner, setup, request.title, request.nameFilters, request.folder);
    OpenOutcome outcome;
    if (dialog.exec() != QDialog::Accepted)
        return outcome;
    outcome.accepted = true;
    outcome.folder = dialog.choice().folder;
    outcome.names = dialog.choice().names;
    return outcome;
}

CommonDialogBackend::SaveOutcome QtDialogBackend::runSave(QWidget* owner, const SaveRequest& request)
{
    ChooserSetup setup;
    setup.purpose = ChooserPurpose::Save;
    setup.overwritePrompt = (request.flags & kOverwritePrompt) != 0;
    setup.proposedName = toNativePath(request.fileName);
    setup.defaultExtension = toNativePath(request.defaultExt);
    FileChooserDialog dialog(owner, setup, request.title, request.nameFilters, request.folder);
    SaveOutcome outcome;
    if (dialog.exec() != QDialog::Accepted || dialog.choice().names.empty())
        return outcome;
    outcome.accepted = true;
    outcome.path = modFiles::AddBackslash(dialog.choice().folder) + dialog.choice().names.front();
    return outcome;
}

std::string QtDialogBackend::runFolder(QWidget* owner, const FolderRequest& request)
{
    ChooserSetup setup;
    setup.purpose = ChooserPurpose::Folder;
    setup.listFiles = request.displayFiles;
    FileChooserDialog dialog(owner, setup, request.prompt, {}, m_lastFolder.empty() ? currentFolder() : m_lastFolder);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    m_lastFolder = dialog.choice().folder;
    return dialog.choice().folder;
}

int QtDialogBackend::runProperties(QWidget* owner, const std::string& fileName)
{
    // The error numbers of the shell call this stands in for: 2 file not found.
    constexpr int kFileNotFound = 2;
    constexpr int kShown = 42;
    // Looked up through the file services, so that a name that is not UTF-8 is found too.
    const modFiles::FoundFile found = fileName.empty() ? modFiles::FoundFile{} : modFiles::findFile(fileName);
    if (found.kind == modFiles::FoundFile::Kind::Missing)
        return kFileNotFound;
    const std::uint32_t attributes = modFiles::PathAttributes(fileName);
    const bool isFolder = (attributes & modFiles::kAttrDirectory) != 0;
    const QString name = fromNative(modFiles::GetFileName(fileName));
    const std::string parent = modFiles::GetParentFolder(fileName);
    const std::string location = cleanChooserPath(parent, {});

    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QStringLiteral("dlgProperties"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(name + QStringLiteral(" Properties"));
    auto* form = new QFormLayout;
    auto field = [dialog](const QString& text) {
        auto* edit = new QLineEdit(text, dialog);
        edit->setReadOnly(true);
        return edit;
    };
    const QLocale locale;
    form->addRow(QStringLiteral("Name:"), field(name));
    form->addRow(QStringLiteral("Location:"), field(fromNative(location.empty() ? parent : location)));
    form->addRow(QStringLiteral("Type:"), new QLabel(isFolder ? QStringLiteral("Folder") : QStringLiteral("File")));
    if (!isFolder)
        form->addRow(QStringLiteral("Size:"),
            new QLabel(locale.toString(static_cast<qulonglong>(found.stamp.size)) + QStringLiteral(" bytes")));
    form->addRow(QStringLiteral("Modified:"),
        new QLabel(
            locale.toString(QDateTime::fromMSecsSinceEpoch(found.stamp.modifiedNs / 1000000), QLocale::LongFormat)));
    form->addRow(QStringLiteral("Read-only:"),
        new QLabel((attributes & modFiles::kAttrReadOnly) != 0 ? QStringLiteral("Yes") : QStringLiteral("No")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Like the shell, the call returns at once and leaves the sheet open.
    dialog->show();
    return kShown;
}
