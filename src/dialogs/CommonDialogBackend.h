#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "window/CommonDialogRules.h"

class QWidget;

// The dialogs themselves, below clsInterface_CommonDialogs: the class decides flags, folders and how the
// results are put together; a backend only asks the user. Tests script a backend; the program uses Qt's.
class CommonDialogBackend
{
public:
    // Flag bits the backends understand.
    static constexpr uint32_t kOverwritePrompt = DialogFlags::kOverwritePrompt;
    static constexpr uint32_t kNoValidate = DialogFlags::kNoValidate;
    static constexpr uint32_t kPathMustExist = DialogFlags::kPathMustExist;
    static constexpr uint32_t kFileMustExist = DialogFlags::kFileMustExist;
    static constexpr uint32_t kCreatePrompt = DialogFlags::kCreatePrompt;
    static constexpr uint32_t kExplorerMultiSelect = DialogFlags::kExplorerMultiSelect;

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
        QString fileName; // the name proposed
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
