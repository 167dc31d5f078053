#pragma once

#include <QAbstractTableModel>
#include <QIcon>

class FileChooser;

// The chooser's rows as the list shows them: Name (the display crossing's text), Size and Modified.
class FileChooserListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileChooserListModel)

public:
    FileChooserListModel(FileChooser& chooser, QObject* parent);

    // The chooser's rows changed (another folder, another order).
    void reload();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The header's order reaches the chooser's rules.
    void sort(int column, Qt::SortOrder order) override;

    // The texts of a row's cells, for fitting the columns.
    [[nodiscard]] QString text(int row, int column) const;

private:
    FileChooser& m_chooser;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
    QIcon m_driveIcon;
};
