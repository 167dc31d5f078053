#include "dialogs/clsInterface_CommonDialogs.h"

#include "dialogs/NativePath.h"

#include "dialogs/QtDialogBackend.h"
#include "window/CommonDialogRules.h"

#include <QDir>

const QString clsInterface_CommonDialogs::kEntireFolder
    = QString::fromUtf8(::kEntireFolder.data(), static_cast<qsizetype>(::kEntireFolder.size()));

clsInterface_CommonDialogs::clsInterface_CommonDialogs()
    : m_backend(std::make_unique<QtDialogBackend>())
{ }

clsInterface_CommonDialogs::clsInterface_CommonDialogs(std::unique_ptr<CommonDialogBackend> backend)
    : m_backend(std::move(backend))
{ }

clsInterface_CommonDialogs::~clsInterface_CommonDialogs() = default;

QStringList clsInterface_CommonDialogs::nameFiltersFrom(const QString& filter)
{
    QStringList filters;
    for (const std::string& shown : nameFiltersOf(filter.toStdString()))
        filters << QString::fromStdString(shown);
    return filters;
}

std::string clsInterface_CommonDialogs::ShowOpen(QWidget* hwnd, const QString& filter, const QString& title,
    const QString& defaultFileName, bool multiSelection, bool selectFolder)
{
    if (m_folder.empty())
        m_folder = toNativePath(QDir::currentPath());

    CommonDialogBackend::OpenRequest request;
    request.title = title;
    request.nameFilters = nameFiltersFrom(filter);
    request.folder = m_folder;
    request.defaultFileName = defaultFileName;
    request.defaultExt = m_defaultExt;
    request.multiSelection = multiSelection;
    request.selectFolder = selectFolder;
    request.flags = openDialogFlags(m_flags, selectFolder, multiSelection);

    m_cancelError = false;
    const CommonDialogBackend::OpenOutcome outcome = m_backend->runOpen(hwnd, request);
    if (!outcome.accepted || outcome.names.empty())
        return {};

    m_folder = folderAfterOpen(outcome.folder);
    m_fileTitle = outcome.names.front();
    return joinNames(outcome.names);
}

std::string clsInterface_CommonDialogs::ShowSave(
    QWidget* hwnd, const QString& filter, const QString& title, const QString& defaultFileName)
{
    m_cancelError = false;
    CommonDialogBackend::SaveRequest request;
    request.title = title;
    request.nameFilters = nameFiltersFrom(filter);
    // An empty folder means the current one, without remembering it.
    request.folder = m_folder.empty() ? toNativePath(QDir::currentPath()) : m_folder;
    request.defaultExt = m_defaultExt;
    request.fileName = defaultFileName;
    request.flags = saveDialogFlags(m_flags);
    m_flags = 0;

    const CommonDialogBackend::SaveOutcome outcome = m_backend->runSave(hwnd, request);
    if (!outcome.accepted || outcome.path.empty()) {
        m_cancelError = true;
        return {};
    }
    const std::string path = withExtension(outcome.path, m_defaultExt.toStdString());
    m_fileTitle = fileTitleOf(path);
    return path;
}

std::string clsInterface_CommonDialogs::ShowFolder(
    QWidget* hwnd, bool displayFiles, bool useNewInterface, const QString& prompt)
{
    m_cancelError = false;
    CommonDialogBackend::FolderRequest request;
    request.prompt = prompt;
    request.displayFiles = displayFiles;
    request.newInterface = useNewInterface;
    std::string path = m_backend->runFolder(hwnd, request);
    if (path.empty())
        m_cancelError = true;
    return path;
}

int clsInterface_CommonDialogs::ShowProperties(const std::string& fileName, QWidget* hwnd)
{
    return m_backend->runProperties(hwnd, fileName);
}
