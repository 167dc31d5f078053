#pragma once

#include "dialogs/CommonDialogBackend.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

// The open, save, folder and properties dialogs behind one object whose properties persist between calls.
// Results are native path bytes; several names come back joined by NUL characters.
class clsInterface_CommonDialogs final
{
public:
    // The text the open dialog proposes as file name; keeping it selects the whole shown folder.
    static const QString kEntireFolder;

    clsInterface_CommonDialogs(); // Qt's own dialogs
    explicit clsInterface_CommonDialogs(std::unique_ptr<CommonDialogBackend> backend);
    ~clsInterface_CommonDialogs();
    clsInterface_CommonDialogs(const clsInterface_CommonDialogs&) = delete;
    clsInterface_CommonDialogs& operator=(const clsInterface_CommonDialogs&) = delete;

    // filter: description and pattern alternating, separated by NUL characters.
    [[nodiscard]] std::string ShowOpen(QWidget* hwnd, const QString& filter = {}, const QString& title = {},
        const QString& defaultFileName = {}, bool multiSelection = false, bool selectFolder = false);
    // defaultFileName: the name the dialog proposes. A chosen name without an extension gets DefaultExt's.
    [[nodiscard]] std::string ShowSave(
        QWidget* hwnd, const QString& filter = {}, const QString& title = {}, const QString& defaultFileName = {});
    [[nodiscard]] std::string ShowFolder(
        QWidget* hwnd, bool displayFiles = false, bool useNewInterface = true, const QString& prompt = {});
    [[nodiscard]] int ShowProperties(const std::string& fileName, QWidget* hwnd);

    [[nodiscard]] bool CancelError() const { return m_cancelError; }
    [[nodiscard]] const QString& DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& strDefaultExt) { m_defaultExt = strDefaultExt; }
    [[nodiscard]] const std::string& Folder() const { return m_folder; }
    void setFolder(const std::string& strFolder) { m_folder = strFolder; }
    [[nodiscard]] const std::string& FileTitle() const { return m_fileTitle; }
    void setFileTitle(const std::string& strFileTitle) { m_fileTitle = strFileTitle; }
    [[nodiscard]] uint32_t Flags() const { return m_flags; }
    void setFlags(uint32_t lngFlags) { m_flags = lngFlags; }
    [[nodiscard]] int32_t MaxFiles() const { return m_maxFiles; }
    void setMaxFiles(int32_t lngValue) { m_maxFiles = lngValue; }

    // Turns "desc\0pattern\0desc\0pattern" into Qt's name filters.
    [[nodiscard]] static QStringList nameFiltersFrom(const QString& filter);

private:
    std::unique_ptr<CommonDialogBackend> m_backend;
    bool m_cancelError = false;
    QString m_defaultExt;
    std::string m_folder;
    std::string m_fileTitle;
    uint32_t m_flags = 0;
    int32_t m_maxFiles = 200000;
};
