#include "lists/TextureEntry.h"

#include "lists/TextureList.h"

#include <utility>

TextureEntry::TextureEntry(TextureList& list, TextureEntry* parent, EntryKind kind, std::string text, std::string tag)
    : m_list(&list)
    , m_parent(parent)
    , m_text(std::move(text))
    , m_tag(kind == EntryKind::Folder ? std::string("DIR") : std::move(tag))
    , m_kind(kind)
    , m_imageKey(kind == EntryKind::Folder ? StateKey::Dir : StateKey::Img)
{ }

void TextureEntry::setImageKey(StateKey key)
{
    if (isFolder() || key == StateKey::Dir || key == m_imageKey)
        return;
    m_imageKey = key;
    m_list->notifyChanged(*this);
}

void TextureEntry::setForeColor(TextColor colour)
{
    if (colour == m_foreColor)
        return;
    m_foreColor = colour;
    m_list->notifyChanged(*this);
}

void TextureEntry::setBold(bool bold)
{
    if (bold == m_bold)
        return;
    m_bold = bold;
    m_list->notifyChanged(*this);
}

void TextureEntry::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_list->notifyChanged(*this);
}

bool TextureEntry::Selected() const
{
    return m_list->SelectedEntry() == this;
}

void TextureEntry::setSelected(bool selected)
{
    if (selected)
        m_list->select(this, true);
    else if (Selected())
        m_list->select(nullptr, false);
}

TextureEntry* TextureEntry::childAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_children.size())
        return nullptr;
    return m_children[static_cast<std::size_t>(row)];
}
