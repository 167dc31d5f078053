#include "app/TextureTreeModel.h"

#include "app/Pictures.h"
#include "lists/TextureList.h"

#include <QApplication>

TextureTreeModel::TextureTreeModel(TextureList& list, QObject* parent)
    : QAbstractItemModel(parent)
    , m_list(list)
{
    for (int key = 0; key < kStateKeyCount; ++key) {
        // The same picture when selected: the state must stay readable on the highlight.
        const QPixmap picture = Pictures::stateIcon(static_cast<StateKey>(key));
        m_icons[key].addPixmap(picture, QIcon::Normal);
        m_icons[key].addPixmap(picture, QIcon::Selected);
    }
    setBaseFont(QApplication::font());
    m_list.addObserver(this);
}

TextureTreeModel::~TextureTreeModel()
{
    m_list.removeObserver(this);
}

TextureEntry* TextureTreeModel::entryAt(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TextureEntry*>(index.internalPointer()) : nullptr;
}

QModelIndex TextureTreeModel::indexOf(const TextureEntry* entry) const
{
    if (!entry)
        return {};
    return createIndex(entry->row(), 0, const_cast<TextureEntry*>(entry));
}

QColor TextureTreeModel::colourFor(uint32_t stored, const QPalette& palette)
{
    if (stored & 0x80000000u) {
        switch (stored & 0xFFu) {
        case 5: // window
            return palette.color(QPalette::Base);
        case 18: // button text
            return palette.color(QPalette::ButtonText);
        default: // 8, window text
            return palette.color(QPalette::Text);
        }
    }
    return QColor(static_cast<int>(stored & 0xFF), static_cast<int>((stored >> 8) & 0xFF),
        static_cast<int>((stored >> 16) & 0xFF));
}

QModelIndex TextureTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TextureEntry* parentEntry = entryAt(parent);
    TextureEntry* child = parentEntry ? parentEntry->childAt(row) : m_list.topLevelAt(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TextureTreeModel::parent(const QModelIndex& child) const
{
    const TextureEntry* entry = entryAt(child);
    return entry ? indexOf(entry->parent()) : QModelIndex();
}

int TextureTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TextureEntry* entry = entryAt(parent);
    return entry ? entry->childCount() : m_list.topLevelCount();
}

int TextureTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TextureTreeModel::hasChildren(const QModelIndex& parent) const
{
    const TextureEntry* entry = entryAt(parent);
    return entry ? entry->childCount() > 0 : m_list.topLevelCount() > 0;
}

QVariant TextureTreeModel::data(const QModelIndex& index, int role) const
{
    const TextureEntry* entry = entryAt(index);
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(entry->Text());
    case Qt::DecorationRole:
        return m_icons[static_cast<int>(entry->ImageKey())];
    case Qt::ForegroundRole:
        return colourFor(entry->ForeColor(), QApplication::palette());
    case Qt::FontRole:
        return entry->Bold() ? QVariant(m_boldFont) : QVariant();
    default:
        return {};
    }
}

void TextureTreeModel::entryAboutToBeAdded(TextureList&, TextureEntry* parent, int row)
{
    m_changing = true;
    beginInsertRows(indexOf(parent), row, row);
}

void TextureTreeModel::entryAdded(TextureList&, TextureEntry&)
{
    endInsertRows();
    m_changing = false;
}

void TextureTreeModel::entryAboutToBeRemoved(TextureList&, TextureEntry& entry)
{
    m_changing = true;
    beginRemoveRows(indexOf(entry.parent()), entry.row(), entry.row());
}

void TextureTreeModel::entryRemoved(TextureList&, TextureEntry*, int)
{
    endRemoveRows();
    m_changing = false;
}

void TextureTreeModel::entryChanged(TextureList&, TextureEntry& entry)
{
    const QModelIndex at = indexOf(&entry);
    emit dataChanged(at, at);
    if (entry.isFolder() && entry.Expanded())
        emit expandRequested(at);
}

void TextureTreeModel::listAboutToBeCleared(TextureList&)
{
    m_changing = true;
    beginResetModel();
}

void TextureTreeModel::listCleared(TextureList&)
{
    endResetModel();
    m_changing = false;
}

void TextureTreeModel::selectionChanged(TextureList&, TextureEntry* selected)
{
    emit selectionChangedInList(indexOf(selected));
}

void TextureTreeModel::nodeClicked(int listIndex, TextureEntry& entry)
{
    emit nodeClickedInList(listIndex, &entry);
}

void TextureTreeModel::listPropertiesChanged(TextureList&)
{
    emit listPropertiesChangedInList();
}
