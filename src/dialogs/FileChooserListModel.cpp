#include "dialogs/FileChooserListModel.h"

#include "window/FileChooserRules.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QStyle>

namespace {

enum Column
{
    kName,
    kSize,
    kModified,
    kColumns
};

} // namespace

FileChooserListModel::FileChooserListModel(FileChooser& chooser, QObject* parent)
    : QAbstractTableModel(parent)
    , m_chooser(chooser)
    , m_folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
    , m_fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
    , m_driveIcon(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon))
{ }

void FileChooserListModel::reload()
{
    beginResetModel();
    endResetModel();
}

int FileChooserListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_chooser.rows().size());
}

int FileChooserListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QString FileChooserListModel::text(int row, int column) const
{
    const ChooserRow& entry = m_chooser.rows().at(static_cast<std::size_t>(row));
    switch (column) {
    case kName:
        return QString::fromStdString(entry.shown);
    case kSize:
        return entry.isFolder ? QString() : QString::fromStdString(chooserSizeText(entry.size));
    case kModified:
        if (m_chooser.inDrivesView())
            return {};
        return QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.modifiedNs / 1000000), QLocale::ShortFormat);
    default:
        return {};
    }
}

QVariant FileChooserListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ChooserRow& entry = m_chooser.rows().at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::DecorationRole:
        if (index.column() != kName)
            return {};
        if (m_chooser.inDrivesView())
            return m_driveIcon;
        return entry.isFolder ? m_folderIcon : m_fileIcon;
    case Qt::TextAlignmentRole:
        if (index.column() == kSize)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ToolTipRole:
        return index.column() == kName ? QVariant(QString::fromStdString(entry.shown)) : QVariant();
    default:
        return {};
    }
}

QVariant FileChooserListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kName:
        return QStringLiteral("Name");
    case kSize:
        return QStringLiteral("Size");
    case kModified:
        return QStringLiteral("Modified");
    default:
        return {};
    }
}

Qt::ItemFlags FileChooserListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const ChooserRow& entry = m_chooser.rows().at(static_cast<std::size_t>(index.row()));
    // A folder chooser lists files to show where the user is, not to be chosen.
    if (!entry.isFolder && m_chooser.setup().purpose == ChooserPurpose::Folder)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FileChooserListModel::sort(int column, Qt::SortOrder order)
{
    const ChooserColumn by = column == kSize ? ChooserColumn::Size
        : column == kModified                ? ChooserColumn::Modified
                                             : ChooserColumn::Name;
    beginResetModel();
    m_chooser.sortBy(by, order == Qt::AscendingOrder);
    endResetModel();
}
