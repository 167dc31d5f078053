#include "lists/TextureList.h"

#include "lists/TextureListObserver.h"

#include <algorithm>
#include <limits>
#include <utility>

TextureList::TextureList(int listIndex)
    : m_listIndex(listIndex)
{ }

TextureList::~TextureList() = default;

template <typename Call> void TextureList::notify(Call&& call)
{
    ++m_notifyDepth;
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        if (m_observers[i])
            call(*m_observers[i]);
    }
    if (--m_notifyDepth == 0 && m_observersToPrune) {
        std::erase(m_observers, nullptr);
        m_observersToPrune = false;
    }
}

TextureEntry* TextureList::EntryAt(int32_t position) const
{
    if (position < 1 || static_cast<std::size_t>(position) > m_entries.size())
        return nullptr;
    return m_entries[static_cast<std::size_t>(position) - 1].get();
}

TextureEntry* TextureList::AddEntry(int32_t parentIndex, EntryKind kind, std::string text, std::string tag)
{
    TextureEntry* parent = nullptr;
    if (parentIndex != 0) {
        parent = EntryAt(parentIndex);
        if (!parent)
            return nullptr;
    }
    return AddEntry(parent, kind, std::move(text), std::move(tag));
}

TextureEntry* TextureList::AddEntry(TextureEntry* parent, EntryKind kind, std::string text, std::string tag)
{
    return InsertEntry(parent, std::numeric_limits<int>::max(), std::numeric_limits<int32_t>::max(), kind,
        std::move(text), std::move(tag));
}

TextureEntry* TextureList::InsertEntry(
    TextureEntry* parent, int row, int32_t position, EntryKind kind, std::string text, std::string tag)
{
    if (parent && (parent->m_list != this || parent->m_removed || !parent->isFolder()))
        return nullptr;
    if (m_entries.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;

    std::vector<TextureEntry*>& siblings = parent ? parent->m_children : m_topLevel;
    row = std::clamp(row, 0, static_cast<int>(siblings.size()));
    // A child stands after its parent in the sequence, which removals count on.
    const auto last = static_cast<int32_t>(m_entries.size() + 1);
    position = std::clamp(position, parent ? parent->m_index + 1 : 1, last);
    notify([&](TextureListObserver& o) { o.entryAboutToBeAdded(*this, parent, row); });

    std::unique_ptr<TextureEntry> owned(new TextureEntry(*this, parent, kind, std::move(text), std::move(tag)));
    TextureEntry* entry = owned.get();
    m_entries.insert(m_entries.begin() + (position - 1), std::move(owned));
    for (auto i = static_cast<std::size_t>(position - 1); i < m_entries.size(); ++i)
        m_entries[i]->m_index = static_cast<int32_t>(i + 1);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(row), entry);
    for (auto i = static_cast<std::size_t>(row); i < siblings.size(); ++i)
        siblings[i]->m_row = static_cast<int>(i);
    if (!entry->isFolder())
        m_byTag.emplace(std::string_view(entry->m_tag), entry);
    ++m_structureVersion;

    notify([&](TextureListObserver& o) { o.entryAdded(*this, *entry); });
    return entry;
}

bool TextureList::RemoveEntry(TextureEntry* entry)
{
    if (!entry || entry->m_list != this || entry->m_removed)
        return false;

    TextureEntry* parent = entry->m_parent;
    const int row = entry->m_row;
    notify([&](TextureListObserver& o) { o.entryAboutToBeRemoved(*this, *entry); });

    markRemoved(*entry);
    detach(*entry);
    ++m_structureVersion;
    const bool selectionLost = m_selected && m_selected->m_removed;
    if (selectionLost)
        m_selected = nullptr;
    // A child is always added after its parent, so nothing below entry stands before it in the sequence.
    compactFrom(entry->m_index);

    notify([&](TextureListObserver& o) { o.entryRemoved(*this, parent, row); });
    if (selectionLost)
        notify([&](TextureListObserver& o) { o.selectionChanged(*this, nullptr); });
    return true;
}

bool TextureList::RemoveEntryAt(int32_t position)
{
    return RemoveEntry(EntryAt(position));
}

int32_t TextureList::RemoveEmptyFolders()
{
    int32_t removedCount = 0;
    int32_t firstRemoved = 0;
    bool selectionLost = false;
    // The sequence is closed up once at the end; until then removed entries are only marked.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        TextureEntry& entry = *m_entries[i];
        if (entry.m_removed || !entry.isFolder() || !entry.m_children.empty())
            continue;
        TextureEntry* parent = entry.m_parent;
        const int row = entry.m_row;
        notify([&](TextureListObserver& o) { o.entryAboutToBeRemoved(*this, entry); });
        entry.m_removed = true;
        detach(entry);
        if (m_selected == &entry) {
            m_selected = nullptr;
            selectionLost = true;
        }
        if (firstRemoved == 0)
            firstRemoved = entry.m_index;
        ++removedCount;
        ++m_structureVersion;
        notify([&](TextureListObserver& o) { o.entryRemoved(*this, parent, row); });
    }
    if (firstRemoved != 0)
        compactFrom(firstRemoved);
    if (selectionLost)
        notify([&](TextureListObserver& o) { o.selectionChanged(*this, nullptr); });
    return removedCount;
}

void TextureList::Clear()
{
    notify([&](TextureListObserver& o) { o.listAboutToBeCleared(*this); });
    const bool selectionLost = m_selected != nullptr;
    m_selected = nullptr;
    m_byTag.clear();
    m_topLevel.clear();
    m_entries.clear();
    ++m_structureVersion;
    notify([&](TextureListObserver& o) { o.listCleared(*this); });
    if (selectionLost)
        notify([&](TextureListObserver& o) { o.selectionChanged(*this, nullptr); });
}

void TextureList::setTooltipText(std::string text)
{
    if (text == m_tooltipText)
        return;
    m_tooltipText = std::move(text);
    notify([&](TextureListObserver& o) { o.listPropertiesChanged(*this); });
}

void TextureList::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    notify([&](TextureListObserver& o) { o.listPropertiesChanged(*this); });
}

TextureEntry* TextureList::topLevelAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_topLevel.size())
        return nullptr;
    return m_topLevel[static_cast<std::size_t>(row)];
}

int32_t TextureList::RenameFile(std::string_view path, const std::string& newPath, const std::string& newText)
{
    std::vector<TextureEntry*> renamed;
    const auto [begin, end] = m_byTag.equal_range(path);
    for (auto it = begin; it != end; ++it)
        renamed.push_back(it->second);
    for (TextureEntry* entry : renamed) {
        const auto [from, to] = m_byTag.equal_range(std::string_view(entry->m_tag));
        for (auto it = from; it != to; ++it) {
            if (it->second == entry) {
                m_byTag.erase(it);
                break;
            }
        }
        entry->m_tag = newPath;
        entry->m_text = newText;
        m_byTag.emplace(std::string_view(entry->m_tag), entry);
        notifyChanged(*entry);
    }
    return static_cast<int32_t>(renamed.size());
}

TextureEntry* TextureList::findByTag(std::string_view path) const
{
    TextureEntry* first = nullptr;
    const auto [begin, end] = m_byTag.equal_range(path);
    for (auto it = begin; it != end; ++it) {
        if (!first || it->second->m_index < first->m_index)
            first = it->second;
    }
    return first;
}

void TextureList::addObserver(TextureListObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TextureList::removeObserver(TextureListObserver* observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return;
    // While a notification is being delivered the slot is only emptied, so the delivery loop stays valid.
    if (m_notifyDepth > 0) {
        *it = nullptr;
        m_observersToPrune = true;
    } else {
        m_observers.erase(it);
    }
}

void TextureList::select(TextureEntry* entry, bool raiseNodeClick)
{
    const bool changed = entry != m_selected;
    m_selected = entry;
    if (changed)
        notify([&](TextureListObserver& o) { o.selectionChanged(*this, entry); });
    if (!raiseNodeClick || !entry)
        return;
    // A node-click handler may run pending events, and those may remove the entry or select another one:
    // later observers hear of the click only while the entry is still the selected one.
    notify([&](TextureListObserver& o) {
        if (m_selected == entry)
            o.nodeClicked(m_listIndex, *entry);
    });
}

void TextureList::notifyChanged(TextureEntry& entry)
{
    notify([&](TextureListObserver& o) { o.entryChanged(*this, entry); });
}

void TextureList::detach(TextureEntry& entry)
{
    std::vector<TextureEntry*>& siblings = entry.m_parent ? entry.m_parent->m_children : m_topLevel;
    const auto row = static_cast<std::size_t>(entry.m_row);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(row));
    for (std::size_t i = row; i < siblings.size(); ++i)
        siblings[i]->m_row = static_cast<int>(i);
}

void TextureList::markRemoved(TextureEntry& top)
{
    // Iterative, so that deeply nested folders cannot exhaust the stack.
    std::vector<TextureEntry*> pending{&top};
    while (!pending.empty()) {
        TextureEntry* entry = pending.back();
        pending.pop_back();
        entry->m_removed = true;
        if (!entry->isFolder()) {
            const auto [begin, end] = m_byTag.equal_range(std::string_view(entry->m_tag));
            for (auto it = begin; it != end; ++it) {
                if (it->second == entry) {
                    m_byTag.erase(it);
                    break;
                }
            }
        }
        pending.insert(pending.end(), entry->m_children.begin(), entry->m_children.end());
    }
}

void TextureList::compactFrom(int32_t firstIndex)
{
    auto out = m_entries.begin() + (firstIndex - 1);
    for (auto it = out; it != m_entries.end(); ++it) {
        if ((*it)->m_removed)
            continue;
        if (out != it)
            *out = std::move(*it);
        (*out)->m_index = static_cast<int32_t>(out - m_entries.begin() + 1);
        ++out;
    }
    m_entries.erase(out, m_entries.end());
}
