#include "dialogs/clsInterface_CommonDialogs.h"

#include "dialogs/NativePath.h"

#include "dialogs/QtDialogBackend.h"

#include <QDir>

const QString clsInterface_CommonDialogs::kEntireFolder = QStringLiteral("<Entire Folder>");

clsInterface_CommonDialogs::clsInterface_CommonDialogs()
    : m_backend(std::make_unique<QtDialogBackend>())
{ }

clsInterface_CommonDialogs::clsInterface_CommonDialogs(std::unique_ptr<CommonDialogBackend> backend)
    : m_backend(std::move(backend))
{ }

clsInterface_CommonDialogs::~clsInterface_CommonDialogs() = default;

QStringList clsInterface_CommonDialogs::nameFiltersFrom(const QString& filter)
{
    const QStringList parts = filter.split(QChar(0), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString& description = parts[i];
        // A description that already names its patterns in brackets is shown as it is.
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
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
    uint32_t flags = m_flags != 0 ? m_flags : CommonDialogBackend::kPathMustExist;
    flags |= selectFolder ? CommonDialogBackend::kNoValidate : CommonDialogBackend::kFileMustExist;
    if (multiSelection)
        flags |= CommonDialogBackend::kExplorerMultiSelect;
    request.flags = flags;

    m_cancelError = false;
    const CommonDialogBackend::OpenOutcome outcome = m_backend->runOpen(hwnd, request);
    if (!outcome.accepted || outcome.names.empty())
        return {};

    std::string result;
    for (const std::string& name : outcome.names) {
        if (!result.empty())
            result.push_back('\0');
        result += name;
    }
    m_folder = outcome.folder.empty() ? std::string("/") : outcome.folder;
    m_fileTitle = outcome.names.front();
    return result;
}

std::string clsInterface_CommonDialogs::ShowSave(QWidget* hwnd, const QString& filter, const QString& title)
{
    m_cancelError = false;
    CommonDialogBackend::SaveRequest request;
    request.title = title;
    request.nameFilters = nameFiltersFrom(filter);
    // An empty folder means the current one, without remembering it.
    request.folder = m_folder.empty() ? toNativePath(QDir::currentPath()) : m_folder;
    request.defaultExt = m_defaultExt;
    request.flags = m_flags != 0 ? m_flags
                                 : (CommonDialogBackend::kOverwritePrompt | CommonDialogBackend::kPathMustExist
                                     | CommonDialogBackend::kCreatePrompt);
    m_flags = 0;

    const CommonDialogBackend::SaveOutcome outcome = m_backend->runSave(hwnd, request);
    if (!outcome.accepted || outcome.path.empty()) {
        m_cancelError = true;
        return {};
    }
    const auto slash = outcome.path.find_last_of('/');
    m_fileTitle = slash == std::string::npos ? outcome.path : outcome.path.substr(slash + 1);
    return outcome.path;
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
