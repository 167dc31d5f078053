#pragma once

#include "dialogs/CommonDialogBackend.h"

#include <QFileDialog>

class QPushButton;

// Qt's own (non-native) dialogs. The open dialog accepts its proposed name as typed when validation is
// off, so that "<Entire Folder>" picks the folder the dialog shows.
class QtDialogBackend final : public CommonDialogBackend
{
public:
    OpenOutcome runOpen(QWidget* owner, const OpenRequest& request) override;
    SaveOutcome runSave(QWidget* owner, const SaveRequest& request) override;
    std::string runFolder(QWidget* owner, const FolderRequest& request) override;
    int runProperties(QWidget* owner, const std::string& fileName) override;
};

// The open dialog: like QFileDialog, except that with validation off a name that names no file is taken as
// typed instead of being refused.
class OpenFileDialog final : public QFileDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenFileDialog)

public:
    OpenFileDialog(QWidget* parent, const CommonDialogBackend::OpenRequest& request);

    void accept() override;

    // The typed name that was taken as it is, or empty.
    [[nodiscard]] const QString& typedName() const { return m_typedName; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Open stays usable for a typed name that names no file (Qt's dialog greys it then).
    void allowTypedName();
    [[nodiscard]] QString typedText() const;
    // The name the dialog proposes again in every folder the user enters (validation off only).
    void proposeNameAgain();

    bool m_validate = true;
    QPushButton* m_openButton = nullptr;
    QString m_proposedName;
    QString m_typedName;
};
