#pragma once

#include "lists/TextureEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextureListObserver;

// The tree's tooltip after an add: the legend of the entry styles ("|" is a line break).
inline constexpr std::string_view kStylingGuidelines
    = "Styling Guidelines:||Green - Texture successfully converted.|Blue - Mirror texture successfully "
      "converted.|Red - Texture successfully deleted.|Bold - Texture successfully copied to the output folder.";

// One texture list (0 = Source, 1 = Match): every entry, folders and their children alike, in the order they
// were added, addressed by 1-based position; the same entries also form the tree that the window shows.
// Appending, looking up by position and changing an entry are O(1), looking up by path O(1) on average (times
// the number of entries with that path); removing costs one pass over the entries after the first one removed.
class TextureList final
{
public:
    explicit TextureList(int listIndex = 0);
    ~TextureList();
    TextureList(const TextureList&) = delete;
    TextureList& operator=(const TextureList&) = delete;

    [[nodiscard]] int listIndex() const { return m_listIndex; }

    // Number of entries, folders included.
    [[nodiscard]] int32_t EntryCount() const { return static_cast<int32_t>(m_entries.size()); }
    // The entry at position 1..EntryCount(); null outside that range.
    [[nodiscard]] TextureEntry* EntryAt(int32_t position) const;

    // Appends an entry after the current last one: as the last top-level entry when parentIndex is 0, else as
    // the last child of the folder entry at position parentIndex. A texture entry starts at "IMG", a folder
    // entry at "DIR" with Tag "DIR" (tag is ignored for folders). Null when parentIndex is not 0 and not a
    // folder entry's position, or the list is full.
    TextureEntry* AddEntry(int32_t parentIndex, EntryKind kind, std::string text, std::string tag);
    // The same with the parent given as an entry of this list (null: top level).
    TextureEntry* AddEntry(TextureEntry* parent, EntryKind kind, std::string text, std::string tag);
    // Puts an entry back where one was removed: child number row of parent (null: top level) at position in
    // the sequence, each held to where it can stand (row to the children there are, position after the
    // parent and at most one past the last entry). Null as AddEntry.
    TextureEntry* InsertEntry(
        TextureEntry* parent, int row, int32_t position, EntryKind kind, std::string text, std::string tag);

    [[nodiscard]] TextureEntry* SelectedEntry() const { return m_selected; }

    // Counts every addition and removal of entries: the same count, the same entries in the same places.
    [[nodiscard]] uint64_t structureVersion() const { return m_structureVersion; }

    // Removes the entry with every entry below it. False when entry is null or not of this list.
    bool RemoveEntry(TextureEntry* entry);
    // Removes the entry at position 1..EntryCount() with everything below it; false outside that range.
    bool RemoveEntryAt(int32_t position);
    // One pass in sequence order that removes every folder entry without children at the moment it is
    // visited (a folder emptied by a later removal of the same pass stays). Returns how many were removed.
    int32_t RemoveEmptyFolders();
    // Removes every entry.
    void Clear();
    // Every texture entry of the file at path takes the file's new path and name (a file the run renamed).
    // Returns how many did.
    int32_t RenameFile(std::string_view path, const std::string& newPath, const std::string& newText);

    [[nodiscard]] const std::string& tooltipText() const { return m_tooltipText; }
    void setTooltipText(std::string text);
    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Calls f(TextureEntry&) for every entry in sequence order. f must not add or remove entries.
    template <typename F> void forEachEntry(F&& f) const
    {
        for (const auto& entry : m_entries)
            f(*entry);
    }

    // The tree: top-level entries in order (children through TextureEntry::childAt).
    [[nodiscard]] int32_t topLevelCount() const { return static_cast<int32_t>(m_topLevel.size()); }
    [[nodiscard]] TextureEntry* topLevelAt(int row) const;

    // The first texture entry (in sequence order) whose Tag is exactly path; null when there is none.
    [[nodiscard]] TextureEntry* findByTag(std::string_view path) const;

    // Observers are not owned; remove one before it is destroyed. Adding one twice has no effect.
    void addObserver(TextureListObserver* observer);
    void removeObserver(TextureListObserver* observer);

private:
    friend class TextureEntry;

    void select(TextureEntry* entry, bool raiseNodeClick);
    void notifyChanged(TextureEntry& entry);
    void detach(TextureEntry& entry);
    void markRemoved(TextureEntry& top);
    void compactFrom(int32_t firstIndex);
    template <typename Call> void notify(Call&& call);

    int m_listIndex;
    std::vector<std::unique_ptr<TextureEntry>> m_entries; // the sequence; position p is m_entries[p - 1]
    std::vector<TextureEntry*> m_topLevel;
    std::unordered_multimap<std::string_view, TextureEntry*> m_byTag; // texture entries; views into m_tag
    TextureEntry* m_selected = nullptr;
    std::string m_tooltipText;
    bool m_enabled = true;
    std::vector<TextureListObserver*> m_observers;
    uint64_t m_structureVersion = 0;
    int m_notifyDepth = 0;
    bool m_observersToPrune = false;
};
