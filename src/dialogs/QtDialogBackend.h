#pragma once

#include "dialogs/CommonDialogBackend.h"

// The program's own open, save and folder dialogs (FileChooserDialog) and a properties sheet, on Qt's
// widgets. The folder dialog opens where the previous one ended (the first one in the current directory).
class QtDialogBackend final : public CommonDialogBackend
{
public:
    OpenOutcome runOpen(QWidget* owner, const OpenRequest& request) override;
    SaveOutcome runSave(QWidget* owner, const SaveRequest& request) override;
    std::string runFolder(QWidget* owner, const FolderRequest& request) override;
    int runProperties(QWidget* owner, const std::string& fileName) override;

private:
    std::string m_lastFolder;
};
