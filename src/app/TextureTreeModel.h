#pragma once

#include "lists/TextureListObserver.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <QPalette>

#include <array>

class TextureList;
class TextureEntry;

// Shows one TextureList to a tree view: each entry is an item whose internal pointer is the entry, with its
// text, its state icon, its colour and its bold flag. Follows the list's changes one entry at a time, so an
// addition of many thousand entries never rebuilds the view.
class TextureTreeModel final : public QAbstractItemModel, private TextureListObserver
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextureTreeModel)

public:
    TextureTreeModel(TextureList& list, QObject* parent = nullptr);
    ~TextureTreeModel() override;

    [[nodiscard]] TextureList& list() const { return m_list; }
    // True while rows are being added, removed or reset: a view's current item moves then on its own.
    [[nodiscard]] bool changing() const { return m_changing; }
    [[nodiscard]] QModelIndex indexOf(const TextureEntry* entry) const;
    [[nodiscard]] static TextureEntry* entryAt(const QModelIndex& index);
    // The colour a stored entry colour stands for (system colours through the palette).
    [[nodiscard]] static QColor colourFor(uint32_t stored, const QPalette& palette);
    // The font that bold entries are shown in, made bold.
    void setBaseFont(const QFont& font)
    {
        m_boldFont = font;
        m_boldFont.setBold(true);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

signals:
    // A folder entry was set expanded.
    void expandRequested(const QModelIndex& index);
    // The list's selected entry changed (invalid: none).
    void selectionChangedInList(const QModelIndex& index);
    // The list's node-click event.
    void nodeClickedInList(int listIndex, TextureEntry* entry);
    // Tooltip text or enabled state of the list changed.
    void listPropertiesChangedInList();

private:
    void entryAboutToBeAdded(TextureList& list, TextureEntry* parent, int row) override;
    void entryAdded(TextureList& list, TextureEntry& entry) override;
    void entryAboutToBeRemoved(TextureList& list, TextureEntry& entry) override;
    void entryRemoved(TextureList& list, TextureEntry* parent, int row) override;
    void entryChanged(TextureList& list, TextureEntry& entry) override;
    void listAboutToBeCleared(TextureList& list) override;
    void listCleared(TextureList& list) override;
    void selectionChanged(TextureList& list, TextureEntry* selected) override;
    void nodeClicked(int listIndex, TextureEntry& entry) override;
    void listPropertiesChanged(TextureList& list) override;

    TextureList& m_list;
    std::array<QIcon, 9> m_icons;
    QFont m_boldFont;
    bool m_changing = false;
};
