#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

class QWidget;

// The dialogs themselves, below clsInterface_CommonDialogs: the class decides flags, folders and how the
// results are put together; a backend only asks the user. Tests script a backend; the program uses Qt's.
class CommonDialogBackend
{
public:
    // Flag bits the backends understand (the values of the classic open/save record).
    static constexpr uint32_t kOverwritePrompt = 0x2;
    static constexpr uint32_t kNoValidate = 0x100;
    static constexpr uint32_t kPathMustExist = 0x800;
    static constexpr uint32_t kFileMustExist = 0x1000;
    static constexpr uint32_t kCreatePrompt = 0x2000;
    static constexpr uint32_t kExplorerMultiSelect = 0x80200;

    struct OpenRequest
    {
        QString title;
        QStringList nameFilters; // Qt form, "Description (*.a *.b)"
        std::string folder; // native bytes
        QString defaultFileName;
        QString defaultExt;
        uint32_t flags = 0;
        bool multiSelection = false;
        bool selectFolder = false;
    };
    struct OpenOutcome
    {
        bool accepted = false;
        std::string folder; // the folder holding the chosen names (or the shown folder)
        std::vector<std::string> names; // file names without folder; the default name when kept as typed
    };

    struct SaveRequest
    {
        QString title;
        QStringList nameFilters;
        std::string folder;
        QString defaultExt;
        uint32_t flags = 0;
    };
    struct SaveOutcome
    {
        bool accepted = false;
        std::string path;
    };

    struct FolderRequest
    {
        QString prompt;
        bool displayFiles = false;
        bool newInterface = true;
    };

    virtual ~CommonDialogBackend() = default;

    virtual OpenOutcome runOpen(QWidget* owner, const OpenRequest& request) = 0;
    virtual SaveOutcome runSave(QWidget* owner, const SaveRequest& request) = 0;
    // The chosen folder, or empty when cancelled.
    virtual std::string runFolder(QWidget* owner, const FolderRequest& request) = 0;
    // Shows a file's properties; above 32 on success, a small error number otherwise.
    virtual int runProperties(QWidget* owner, const std::string& fileName) = 0;
};
