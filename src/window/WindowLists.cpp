// Additions to the lists, and what a list that lost entries shows.
#include "window/WindowModel.h"

#include "window/AddRefusals.h"

#include "files/modFiles.h"
#include "matching/MatchRun.h"
#include "matching/TextureAdder.h"

#include <chrono>
#include <future>
#include <vector>

namespace {

const std::string kDir = "DIR";

// Removing more entries than this at once asks first: one key could otherwise drop a list it took long to fill.
constexpr int32_t kAskBeforeRemovingMore = 300;

// The entry with every entry below it.
int32_t entriesFrom(const TextureEntry& top)
{
    int32_t count = 0;
    std::vector<const TextureEntry*> pending{&top};
    while (!pending.empty()) {
        const TextureEntry* entry = pending.back();
        pending.pop_back();
        ++count;
        for (int row = 0; row < entry->childCount(); ++row)
            pending.push_back(entry->childAt(row));
    }
    return count;
}

// A texture entry, the kind that a removal may select.
bool qualifies(const TextureEntry* entry)
{
    return entry && entry->Tag() != kDir && !entry->Text().empty();
}

// Selects (and so previews) the first texture entry of the list, if it has one.
void selectFirstTexture(TextureList& list)
{
    for (int32_t p = 1; p <= list.EntryCount(); ++p) {
        TextureEntry* entry = list.EntryAt(p);
        if (entry->Tag() != kDir) {
            entry->setSelected(true);
            return;
        }
    }
}

} // namespace

// What an addition shows: status panel, counter, the list's progress bar, and pending events let through at
// most every few milliseconds so that long additions stay quick and the window responsive.
struct ModelAddFeedback final : TextureAdderFeedback
{
    static constexpr auto kEventInterval = std::chrono::milliseconds(15);

    ModelAddFeedback(WindowModel& model, int index)
        : m_model(model)
        , m_index(index)
        , m_lastEvents(std::chrono::steady_clock::now())
    { }
    void note(AddNote note, const std::string& full) override
    {
        // Notes say why a pick adds nothing; the last one is shown again once the pick is done.
        m_failure = "Status: " + std::string(addNoteText(note)) + ".";
        m_model.setStatusText(m_failure);
        m_refused.push_back({note, full});
    }
    void textureAdded(int32_t entryCount) override
    {
        m_model.m_state.lists[m_index].countCaption = std::to_string(entryCount) + " Items";
        m_model.changed(Changed::Lists);
        letEventsRun();
    }
    void addProgressMaximum(int items) override
    {
        ListState& list = m_model.m_state.lists[m_index];
        list.progressMaximum = static_cast<int>(std::min<int64_t>(INT32_MAX, int64_t{list.progressMaximum} + items));
        m_model.changed(Changed::Lists);
    }
    void advanceProgress() override
    {
        ++m_model.m_state.lists[m_index].progressValue;
        m_model.changed(Changed::Lists);
    }
    bool shouldStop() override { return m_model.m_closeWaiting; }
    std::optional<FolderListing> listing(const std::string& folder, bool subfolders) override
    {
        // A folder of many thousand files takes longer to list than the window may stand still.
        const auto list = [&folder, subfolders] { return listFolderForAdding(folder, subfolders, 0); };
        std::future<std::optional<FolderListing>> done;
        try {
            done = std::async(std::launch::async, list);
        } catch (...) {
            // No thread to be had: list here and now.
            try {
                return list();
            } catch (...) {
                return std::nullopt;
            }
        }
        while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            letEventsRun();
        try {
            return done.get();
        } catch (...) {
            // A listing that failed (out of memory) lists nothing; the addition goes on.
            return std::nullopt;
        }
    }

    void letEventsRun()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastEvents < kEventInterval)
            return;
        m_model.m_view.processEvents();
        m_lastEvents = std::chrono::steady_clock::now();
    }

    WindowModel& m_model;
    int m_index;
    std::chrono::steady_clock::time_point m_lastEvents;
    std::string m_failure;
    std::vector<AddRefusal> m_refused;
};

void WindowModel::addTextures(int index, const std::vector<AddItem>& items, bool selectionOfNames, bool subfolders)
{
    index = index == 0 ? 0 : 1;
    TextureList& list = m_lists[index];
    ListState& shown = m_state.lists[index];
    const int32_t countBefore = list.EntryCount();
    list.setEnabled(false);
    m_state.listFramesEnabled[index] = false;
    changed(Changed::Frames);
    setStatusText("Status: Adding Textures...");
    shown.progressValue = 0;
    shown.progressVisible = true;
    changed(Changed::Lists);
    m_state.progressState = ProgressState::Indeterminate;
    // Outside a run the bar is hidden; it shows its busy state for the time of the addition.
    const bool showBusy = !m_state.progressVisible;
    m_state.progressVisible = true;
    changed(Changed::Progress);

    // The mode is taken once: a nested click elsewhere cannot switch it in the middle of this addition.
    ModelAddFeedback feedback(*this, index);
    TextureAdder adder(list, subfolders, feedback);
    ++m_addingDepth;
    if (selectionOfNames) {
        shown.progressValue = static_cast<int>(items.size());
        changed(Changed::Lists);
    }
    for (const AddItem& item : items)
        adder.AddTexturesFromPath(item.folder, item.name, 0);
    --m_addingDepth;

    list.setEnabled(true);
    m_state.listFramesEnabled[index] = true;
    changed(Changed::Frames);
    shown.progressVisible = false;
    changed(Changed::Lists);
    m_searchSubfolders = false;
    RefreshReadyState();
    // A pick that added nothing says why until the status changes again; one that added some names what it
    // refused, in the status and, each of them, in the report.
    if (list.EntryCount() == countBefore && !feedback.m_failure.empty())
        setStatusText(feedback.m_failure);
    else if (!feedback.m_refused.empty())
        setStatusText(refusalsStatus(feedback.m_refused));
    if (!feedback.m_refused.empty())
        appendReport(refusalsReport(feedback.m_refused, timeOfDay()));
    selectFirstTexture(list);
    m_state.progressState = ProgressState::None;
    if (showBusy)
        m_state.progressVisible = false;
    changed(Changed::Progress);
    list.setTooltipText(std::string(kStylingGuidelines));
}

void WindowModel::listShrank(int index, bool previewGone)
{
    index = index == 0 ? 0 : 1;
    TextureList& list = m_lists[index];
    m_state.lists[index].countCaption = std::to_string(list.EntryCount()) + " Files";
    changed(Changed::Lists);
    if (list.EntryCount() == 0)
        list.setTooltipText(std::string());
    if (!previewGone)
        return;
    ClearPreview(index);
    // The placeholder stood for an entry that is gone.
    setPlaceholderVisible(index, false);
    RefreshReadyState();
}

bool WindowModel::listChangeable(int index) const
{
    return m_state.listFramesEnabled[index == 0 ? 0 : 1] && !m_closeWaiting && !m_run->state().RunInProgress;
}

void WindowModel::cmdAdd_MouseDown(bool shift, bool control, bool alt)
{
    if (shift && !control && !alt)
        m_searchSubfolders = true;
}

void WindowModel::cmdAdd_MouseUp()
{
    m_searchSubfolders = false;
}

void WindowModel::cmdAdd_Chosen(int index, const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<AddItem> items;
    for (const std::string& name : names)
        items.push_back({folder, name});
    if (names.empty())
        items.push_back({folder, std::string()});
    addTextures(index, items, !names.empty(), m_searchSubfolders);
}

void WindowModel::tvwTextures_PathsDropped(int index, const std::vector<std::string>& paths, bool subfolders)
{
    if (!listChangeable(index))
        return;
    std::vector<AddItem> items;
    for (const std::string& native : paths) {
        // A folder is added as the open dialog's "<Entire Folder>" adds the folder it shows.
        if (modFiles::IsFolder(native))
            items.push_back({native, std::string()});
        else
            items.push_back({modFiles::GetParentFolder(native), modFiles::GetFileName(native)});
    }
    if (items.empty())
        return;
    const bool oneFolder = items.size() == 1 && items.front().name.empty();
    addTextures(index, items, !oneFolder, subfolders);
}

void WindowModel::tvwTextures_DeleteKey(int index)
{
    if (listChangeable(index))
        cmdRemove_Click(index);
}

void WindowModel::cmdRemove_Click(int index)
{
    index = index == 0 ? 0 : 1;
    TextureList& list = m_lists[index];
    if (list.EntryCount() == 0 || !list.SelectedEntry())
        return;
    TextureEntry* selected = list.SelectedEntry();
    if (!mayRemove(entriesFrom(*selected), "Remove"))
        return;
    const int32_t p = selected->Index();
    list.RemoveEntry(selected);
    list.RemoveEmptyFolders();
    const int32_t count = list.EntryCount();
    if (count > 0) {
        // The entry that took the removed one's place, else the one before it, if it is a texture.
        TextureEntry* taken = p <= count ? list.EntryAt(p) : nullptr;
        const int32_t q = taken ? taken->Index() : p;
        TextureEntry* next = qualifies(taken) ? taken : (q >= 2 ? list.EntryAt(q - 1) : nullptr);
        if (qualifies(next)) {
            listShrank(index, false);
            next->setSelected(true);
            return;
        }
    }
    m_view.clearListSelection(index);
    listShrank(index, true);
}

bool WindowModel::mayRemove(int32_t entries, const std::string& title)
{
    if (entries <= kAskBeforeRemovingMore)
        return true;
    return m_view.askYesNo("Remove " + std::to_string(entries) + " entries from the list?", title);
}

void WindowModel::cmdClear_Click(int index)
{
    if (!mayRemove(m_lists[index == 0 ? 0 : 1].EntryCount(), "Clear"))
        return;
    m_lists[index == 0 ? 0 : 1].Clear();
    listShrank(index, true);
}

void WindowModel::showTurn(int listIndex, int32_t position)
{
    const int side = listIndex == 0 ? 0 : 1;
    m_turn[side] = position;
    // A paced run shows each turn in its list, unless the user has moved the list away from it; Turbo Mode
    // shows no turns.
    if (!m_state.turboMode && m_listFollow[side].follows())
        m_view.showListEntry(side, position);
}

void WindowModel::tvwTextures_Scrolled(int index, int32_t firstShown, int32_t lastShown)
{
    const int side = index == 0 ? 0 : 1;
    // Before the run's first turn in the list there is nothing to move away from.
    if (!m_run->state().RunInProgress || m_turn[side] == 0)
        return;
    m_listFollow[side].userMoved(ViewFollow::showsEntry(firstShown, lastShown, m_turn[side]));
}
