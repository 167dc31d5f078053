#pragma once

#include "window/FileChooserRules.h"

#include <QDialog>
#include <QStringList>

#include <array>

class FileChooserListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

// The open, save and folder dialog, fed by the file services' own listing so that every name the file system
// holds can be seen and chosen, and its bytes come back as they are; no settings are kept anywhere.
// Children have object names for tests: locationEdit, upButton, fileList, fileNameEdit, filterBox,
// acceptButton, cancelButton, messageLabel.
class FileChooserDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileChooserDialog)

public:
    // filters: Qt's form, "Description (*.a *.b)"; the first one is used first.
    FileChooserDialog(QWidget* parent, ChooserSetup setup, const QString& title, const QStringList& filters,
        const std::string& folder, FileChooser::FileSystem fileSystem = FileChooser::realFileSystem());

    // What was chosen, once the dialog was accepted.
    [[nodiscard]] const ChooserStep& choice() const { return m_choice; }
    [[nodiscard]] FileChooser& chooser() { return m_chooser; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWidgets(const QString& title, const QStringList& filters);
    void takeStep(const ChooserStep& step);
    void shown(); // a folder was entered: list, location, name box and Up follow
    void fitColumns();
    [[nodiscard]] std::array<int, 3> columnWidths() const; // what Name, Size and Modified need
    void selectionChanged();
    void goUp();
    void activateCurrent();
    void filterChosen(int index);
    [[nodiscard]] std::vector<std::size_t> selectedRows() const;
    void say(const std::string& message);

    FileChooser m_chooser;
    ChooserStep m_choice;
    FileChooserListModel* m_model = nullptr;
    QLineEdit* m_location = nullptr;
    QToolButton* m_up = nullptr;
    QTreeView* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_filter = nullptr;
    QPushButton* m_accept = nullptr;
    QWidget* m_messageRow = nullptr;
    QLabel* m_message = nullptr;
    std::array<int, 3> m_columnWidths{}; // of the rows shown
    // The name box's text as the selection last put it there; another text is a typed one.
    QString m_textFromSelection;
};
