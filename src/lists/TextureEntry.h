#pragma once

#include "lists/StateKey.h"
#include "lists/TextColor.h"

#include <cstdint>
#include <string>
#include <vector>

class TextureList;

enum class EntryKind : uint8_t
{
    Texture,
    Folder,
};

// One entry of a texture list: a PNG file (texture entry) or a folder that groups the textures found in it
// (folder entry). Entries are made and owned by their TextureList; a pointer to one stays valid until the
// entry is removed or the list cleared. Every change is announced to the list's observers.
class TextureEntry final
{
public:
    TextureEntry(const TextureEntry&) = delete;
    TextureEntry& operator=(const TextureEntry&) = delete;

    [[nodiscard]] TextureList& list() const { return *m_list; }

    // Position in the list's sequence, 1-based; later entries move down by one when an entry is removed.
    [[nodiscard]] int32_t Index() const { return m_index; }

    // The folder entry that holds this entry; null at the top level.
    [[nodiscard]] TextureEntry* parent() const { return m_parent; }
    // Place among the parent's children (or among the top-level entries), 0-based.
    [[nodiscard]] int row() const { return m_row; }

    [[nodiscard]] EntryKind kind() const { return m_kind; }
    [[nodiscard]] bool isFolder() const { return m_kind == EntryKind::Folder; }

    // Shown in the tree: the file name, or the folder's own name.
    [[nodiscard]] const std::string& Text() const { return m_text; }
    // Texture entry: the PNG file's full native path. Folder entry: "DIR".
    [[nodiscard]] const std::string& Tag() const { return m_tag; }

    [[nodiscard]] StateKey ImageKey() const { return m_imageKey; }
    [[nodiscard]] std::string_view ImageKeyText() const { return stateKeyText(m_imageKey); }
    // A folder entry keeps Dir, and a texture entry never takes Dir: such requests are ignored, so the
    // two folder tests (Tag and ImageKey against "DIR") always agree.
    void setImageKey(StateKey key);

    [[nodiscard]] TextColor ForeColor() const { return m_foreColor; }
    void setForeColor(TextColor colour);

    [[nodiscard]] bool Bold() const { return m_bold; }
    void setBold(bool bold);

    [[nodiscard]] bool Expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // True while this is the list's selected entry. setSelected(true) makes it the selected entry and raises
    // the list's node-click event (also when it was selected already); setSelected(false) on the selected
    // entry leaves the list without a selection.
    [[nodiscard]] bool Selected() const;
    void setSelected(bool selected);

    [[nodiscard]] int32_t childCount() const { return static_cast<int32_t>(m_children.size()); }
    // Child number row (0-based); null when out of range.
    [[nodiscard]] TextureEntry* childAt(int row) const;

private:
    friend class TextureList;

    TextureEntry(TextureList& list, TextureEntry* parent, EntryKind kind, std::string text, std::string tag);

    TextureList* m_list;
    TextureEntry* m_parent;
    std::vector<TextureEntry*> m_children;
    std::string m_text;
    std::string m_tag;
    int32_t m_index = 0;
    int m_row = 0;
    TextColor m_foreColor = kWindowTextColor;
    EntryKind m_kind;
    StateKey m_imageKey;
    bool m_bold = false;
    bool m_expanded = false;
    bool m_removed = false; // marked while a removal is under way
};
