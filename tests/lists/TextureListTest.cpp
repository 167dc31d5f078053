#include "lists/TextureList.h"
#include "lists/TextureListObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

TextureEntry* addTexture(TextureList& list, int32_t parentIndex, const std::string& name)
{
    return list.AddEntry(parentIndex, EntryKind::Texture, name, "/textures/" + name);
}

TextureEntry* addFolder(TextureList& list, int32_t parentIndex, const std::string& name)
{
    TextureEntry* folder = list.AddEntry(parentIndex, EntryKind::Folder, name, "DIR");
    if (folder)
        folder->setExpanded(true);
    return folder;
}

// The Text of every entry in sequence order.
std::vector<std::string> texts(const TextureList& list)
{
    std::vector<std::string> result;
    list.forEachEntry([&](const TextureEntry& entry) { result.push_back(entry.Text()); });
    return result;
}

void expectTreeBelow(
    const TextureList& list, TextureEntry* parent, int count, std::function<TextureEntry*(int)> at, int& visited)
{
    for (int row = 0; row < count; ++row) {
        TextureEntry* entry = at(row);
        ASSERT_NE(entry, nullptr);
        ++visited;
        EXPECT_EQ(entry->parent(), parent) << entry->Text();
        EXPECT_EQ(entry->row(), row) << entry->Text();
        EXPECT_EQ(list.EntryAt(entry->Index()), entry) << entry->Text();
        if (parent) {
            EXPECT_GT(entry->Index(), parent->Index()) << "a child stands after its folder: " << entry->Text();
        }
        if (!entry->isFolder()) {
            EXPECT_EQ(entry->childCount(), 0);
        }
        expectTreeBelow(
            list, entry, entry->childCount(), [entry](int r) { return entry->childAt(r); }, visited);
    }
}

// Positions, the tree and the two folder tests agree with each other.
void expectConsistent(const TextureList& list)
{
    for (int32_t position = 1; position <= list.EntryCount(); ++position) {
        TextureEntry* entry = list.EntryAt(position);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Index(), position);
        EXPECT_EQ(&entry->list(), &list);
        EXPECT_EQ(entry->isFolder(), entry->Tag() == "DIR");
        EXPECT_EQ(entry->isFolder(), entry->ImageKey() == StateKey::Dir);
    }
    int visited = 0;
    expectTreeBelow(
        list, nullptr, list.topLevelCount(), [&list](int r) { return list.topLevelAt(r); }, visited);
    EXPECT_EQ(visited, list.EntryCount()) << "every entry is in the tree exactly once";
    if (list.SelectedEntry()) {
        EXPECT_EQ(list.EntryAt(list.SelectedEntry()->Index()), list.SelectedEntry());
    }
}

// Logs every notification and checks that each "about to" call comes before its change and its partner after.
class RecordingObserver : public TextureListObserver
{
public:
    explicit RecordingObserver(TextureList& list)
        : m_list(list)
    {
        list.addObserver(this);
    }
    ~RecordingObserver() override { m_list.removeObserver(this); }

    void entryAboutToBeAdded(TextureList& list, TextureEntry* parent, int row) override
    {
        m_countBefore = list.EntryCount();
        EXPECT_EQ(row, parent ? parent->childCount() : list.topLevelCount()) << "the new row is the last one";
        log.push_back("aboutToAdd " + name(parent) + " " + std::to_string(row));
    }
    void entryAdded(TextureList& list, TextureEntry& entry) override
    {
        EXPECT_EQ(list.EntryCount(), m_countBefore + 1);
        log.push_back("added " + entry.Text() + " " + std::to_string(entry.Index()));
    }
    void entryAboutToBeRemoved(TextureList&, TextureEntry& entry) override
    {
        TextureEntry* parent = entry.parent();
        EXPECT_EQ(parent ? parent->childAt(entry.row()) : m_list.topLevelAt(entry.row()), &entry) << "still in place";
        log.push_back("aboutToRemove " + entry.Text());
    }
    void entryRemoved(TextureList& list, TextureEntry* parent, int row) override
    {
        log.push_back("removed " + name(parent) + " " + std::to_string(row));
        m_parentChildren = parent ? parent->childCount() : list.topLevelCount();
    }
    void entryChanged(TextureList&, TextureEntry& entry) override { log.push_back("changed " + entry.Text()); }
    void listAboutToBeCleared(TextureList& list) override
    {
        log.push_back("aboutToClear " + std::to_string(list.EntryCount()));
    }
    void listCleared(TextureList& list) override { log.push_back("cleared " + std::to_string(list.EntryCount())); }
    void selectionChanged(TextureList&, TextureEntry* selected) override
    {
        log.push_back("selection " + name(selected));
    }
    void nodeClicked(int listIndex, TextureEntry& entry) override
    {
        log.push_back("nodeClick " + std::to_string(listIndex) + " " + entry.Text());
        if (onNodeClick)
            onNodeClick(entry);
    }
    void listPropertiesChanged(TextureList&) override { log.push_back("properties"); }

    static std::string name(const TextureEntry* entry) { return entry ? entry->Text() : std::string("-"); }

    std::vector<std::string> log;
    std::function<void(TextureEntry&)> onNodeClick;
    int m_parentChildren = -1;

private:
    TextureList& m_list;
    int32_t m_countBefore = 0;
};

// F(a, b), c: the list of the removal examples.
class SmallList : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(addFolder(list, 0, "F"), nullptr);
        ASSERT_NE(addTexture(list, 1, "a"), nullptr);
        ASSERT_NE(addTexture(list, 1, "b"), nullptr);
        ASSERT_NE(addTexture(list, 0, "c"), nullptr);
    }

    TextureList list{1};
};

TEST(TextureListTest, StartsEmpty)
{
    TextureList list(0);
    EXPECT_EQ(list.EntryCount(), 0);
    EXPECT_EQ(list.EntryAt(0), nullptr);
    EXPECT_EQ(list.EntryAt(1), nullptr);
    EXPECT_EQ(list.SelectedEntry(), nullptr);
    EXPECT_EQ(list.tooltipText(), "");
    EXPECT_TRUE(list.enabled());
    EXPECT_EQ(list.topLevelCount(), 0);
}

TEST(TextureListTest, NewEntriesTakeTheNextPositionAndTheirKindsDefaults)
{
    TextureList list(1);
    TextureEntry* texture = addTexture(list, 0, "a.png");
    TextureEntry* folder = list.AddEntry(0, EntryKind::Folder, "Pack", "ignored for folders");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(folder, nullptr);

    EXPECT_EQ(texture->Index(), 1);
    EXPECT_EQ(texture->Text(), "a.png");
    EXPECT_EQ(texture->Tag(), "/textures/a.png");
    EXPECT_EQ(texture->ImageKey(), StateKey::Img);
    EXPECT_EQ(texture->ImageKeyText(), "IMG");
    EXPECT_EQ(texture->ForeColor(), kWindowTextColor);
    EXPECT_FALSE(texture->Bold());
    EXPECT_FALSE(texture->Expanded());
    EXPECT_FALSE(texture->Selected());
    EXPECT_EQ(texture->parent(), nullptr);

    EXPECT_EQ(folder->Index(), 2);
    EXPECT_TRUE(folder->isFolder());
    EXPECT_EQ(folder->Tag(), "DIR");
    EXPECT_EQ(folder->ImageKey(), StateKey::Dir);
    EXPECT_EQ(folder->childCount(), 0);
    EXPECT_EQ(list.EntryCount(), 2);
    EXPECT_EQ(&texture->list(), &list);
    EXPECT_EQ(list.listIndex(), 1);
    expectConsistent(list);
}

TEST(TextureListTest, PathBytesAreKeptExactly)
{
    TextureList list;
    const std::string name("\xff\xfe-caf\xc3\xa9.png");
    TextureEntry* entry = list.AddEntry(0, EntryKind::Texture, name, "/x/" + name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Text(), name);
    EXPECT_EQ(entry->Tag(), "/x/" + name);
    EXPECT_EQ(list.findByTag("/x/" + name), entry);
}

TEST(TextureListTest, ChildrenGoLastUnderTheirFolderAndLastInTheSequence)
{
    TextureList list;
    addFolder(list, 0, "F"); // 1
    addTexture(list, 1, "a"); // 2
    addFolder(list, 1, "G"); // 3
    addTexture(list, 3, "g1"); // 4
    addTexture(list, 1, "b"); // 5: F's last child, after G's subtree
    addTexture(list, 0, "top"); // 6

    EXPECT_EQ(texts(list), (std::vector<std::string>{"F", "a", "G", "g1", "b", "top"}));
    TextureEntry* f = list.EntryAt(1);
    ASSERT_EQ(f->childCount(), 3);
    EXPECT_EQ(f->childAt(0)->Text(), "a");
    EXPECT_EQ(f->childAt(1)->Text(), "G");
    EXPECT_EQ(f->childAt(2)->Text(), "b");
    EXPECT_EQ(f->childAt(2)->row(), 2);
    EXPECT_EQ(f->childAt(3), nullptr);
    EXPECT_EQ(f->childAt(-1), nullptr);
    EXPECT_EQ(list.EntryAt(4)->parent(), list.EntryAt(3));
    EXPECT_EQ(list.topLevelCount(), 2);
    EXPECT_EQ(list.topLevelAt(1)->Text(), "top");
    expectConsistent(list);
}

TEST(TextureListTest, AddingUnderSomethingThatIsNotAFolderAddsNothing)
{
    TextureList list;
    addTexture(list, 0, "a");
    TextureList other;
    TextureEntry* foreignFolder = addFolder(other, 0, "F");
    RecordingObserver observer(list);

    EXPECT_EQ(addTexture(list, 1, "child of a texture"), nullptr);
    EXPECT_EQ(addTexture(list, 2, "past the end"), nullptr);
    EXPECT_EQ(addTexture(list, -1, "negative"), nullptr);
    EXPECT_EQ(list.AddEntry(foreignFolder, EntryKind::Texture, "x", "/x"), nullptr);
    EXPECT_EQ(list.EntryCount(), 1);
    EXPECT_TRUE(observer.log.empty());
}

TEST(TextureListTest, AddAnnouncesTheRowBeforeAndTheEntryAfter)
{
    TextureList list;
    RecordingObserver observer(list);
    addFolder(list, 0, "F");
    addTexture(list, 1, "a");
    EXPECT_EQ(observer.log,
        (std::vector<std::string>{"aboutToAdd - 0", "added F 1", "changed F", "aboutToAdd F 0", "added a 2"}));
}

TEST_F(SmallList, RemovalClosesUpThePositions)
{
    TextureEntry* c = list.EntryAt(4);
    ASSERT_TRUE(list.RemoveEntryAt(2)); // a
    EXPECT_EQ(list.EntryCount(), 3);
    EXPECT_EQ(list.EntryAt(2)->Text(), "b") << "the entry that was at position 3";
    EXPECT_EQ(c->Index(), 3);
    EXPECT_EQ(list.EntryAt(1)->childCount(), 1);
    EXPECT_EQ(list.EntryAt(2)->row(), 0);
    expectConsistent(list);
}

TEST_F(SmallList, RemovingAFolderTakesItsChildrenWithIt)
{
    RecordingObserver observer(list);
    ASSERT_TRUE(list.RemoveEntry(list.EntryAt(1)));
    EXPECT_EQ(texts(list), (std::vector<std::string>{"c"}));
    EXPECT_EQ(list.EntryAt(1)->Index(), 1);
    EXPECT_EQ(list.findByTag("/textures/a"), nullptr);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"aboutToRemove F", "removed - 0"}));
    EXPECT_EQ(observer.m_parentChildren, 1) << "the tree had changed by the time of the notification";
    expectConsistent(list);
}

TEST_F(SmallList, RemovingNothingFails)
{
    TextureList other;
    TextureEntry* foreign = addTexture(other, 0, "x");
    RecordingObserver observer(list);
    EXPECT_FALSE(list.RemoveEntryAt(0));
    EXPECT_FALSE(list.RemoveEntryAt(5));
    EXPECT_FALSE(list.RemoveEntry(nullptr));
    EXPECT_FALSE(list.RemoveEntry(foreign));
    EXPECT_EQ(list.EntryCount(), 4);
    EXPECT_EQ(other.EntryCount(), 1);
    EXPECT_TRUE(observer.log.empty());
}

TEST_F(SmallList, RemovingTheSelectedEntryOrItsFolderLeavesNoSelection)
{
    list.EntryAt(3)->setSelected(true); // b
    RecordingObserver observer(list);
    ASSERT_TRUE(list.RemoveEntryAt(1));
    EXPECT_EQ(list.SelectedEntry(), nullptr);
    EXPECT_EQ(observer.log.back(), "selection -");
}

TEST_F(SmallList, RemovingAnotherEntryKeepsTheSelection)
{
    TextureEntry* c = list.EntryAt(4);
    c->setSelected(true);
    ASSERT_TRUE(list.RemoveEntryAt(2));
    EXPECT_EQ(list.SelectedEntry(), c);
    EXPECT_TRUE(c->Selected());
}

TEST_F(SmallList, ClearRemovesEverything)
{
    list.EntryAt(2)->setSelected(true);
    RecordingObserver observer(list);
    list.Clear();
    EXPECT_EQ(list.EntryCount(), 0);
    EXPECT_EQ(list.topLevelCount(), 0);
    EXPECT_EQ(list.SelectedEntry(), nullptr);
    EXPECT_EQ(list.findByTag("/textures/c"), nullptr);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"aboutToClear 4", "cleared 0", "selection -"}));

    TextureEntry* again = addTexture(list, 0, "d");
    EXPECT_EQ(again->Index(), 1);
    expectConsistent(list);
}

TEST(TextureListTest, ClearOnAnEmptyListStillAnnouncesIt)
{
    TextureList list;
    RecordingObserver observer(list);
    list.Clear();
    EXPECT_EQ(observer.log, (std::vector<std::string>{"aboutToClear 0", "cleared 0"}));
}

// Each case: the list to build (name, parent position; names starting with an upper-case letter are
// folders), then the entries left by one pass of RemoveEmptyFolders.
struct EmptyFolderCase
{
    const char* name;
    std::vector<std::pair<std::string, int32_t>> entries;
    std::vector<std::string> left;
};

class RemoveEmptyFolders : public testing::TestWithParam<EmptyFolderCase>
{ };

TEST_P(RemoveEmptyFolders, OnePassInSequenceOrder)
{
    const EmptyFolderCase& c = GetParam();
    TextureList list;
    for (const auto& [name, parent] : c.entries) {
        const bool folder = std::isupper(static_cast<unsigned char>(name[0])) != 0;
        ASSERT_NE(folder ? addFolder(list, parent, name) : addTexture(list, parent, name), nullptr) << name;
    }
    const int32_t before = list.EntryCount();
    const int32_t removed = list.RemoveEmptyFolders();
    EXPECT_EQ(texts(list), c.left);
    EXPECT_EQ(removed, before - list.EntryCount());
    expectConsistent(list);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveEmptyFolders,
    testing::Values(EmptyFolderCase{"NoFolders", {{"a", 0}, {"b", 0}}, {"a", "b"}},
        EmptyFolderCase{"FullFolderStays", {{"F", 0}, {"a", 1}}, {"F", "a"}},
        EmptyFolderCase{"EmptyFolderGoes", {{"F", 0}, {"a", 1}, {"G", 0}, {"b", 0}}, {"F", "a", "b"}},
        EmptyFolderCase{"AllEmptyGo", {{"F", 0}, {"G", 0}, {"H", 0}}, {}},
        // F holds only the empty G: F is visited first and still has a child, so it stays.
        EmptyFolderCase{"FolderEmptiedLaterInThePassStays", {{"F", 0}, {"G", 1}}, {"F"}},
        EmptyFolderCase{"NestedEmptyUnderFullFolder", {{"F", 0}, {"G", 1}, {"a", 1}}, {"F", "a"}}),
    [](const testing::TestParamInfo<EmptyFolderCase>& info) { return info.param.name; });

TEST(TextureListTest, RemovingEmptyFoldersLosesTheirSelection)
{
    TextureList list;
    addFolder(list, 0, "F")->setSelected(true);
    addTexture(list, 0, "a");
    RecordingObserver observer(list);
    EXPECT_EQ(list.RemoveEmptyFolders(), 1);
    EXPECT_EQ(list.SelectedEntry(), nullptr);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"aboutToRemove F", "removed - 0", "selection -"}));
    EXPECT_EQ(list.EntryAt(1)->Index(), 1);
}

// A view moves its current item while rows go away; a selection that lands on a leaving entry goes with it.
class SelectOnRemoval final : public TextureListObserver
{
public:
    void entryAboutToBeRemoved(TextureList&, TextureEntry& entry) override
    {
        TextureEntry* target = entry.childCount() > 0 ? entry.childAt(0) : &entry;
        target->setSelected(true);
    }
};

TEST(TextureListTest, SelectionMadeDuringARemovalOfThatEntryIsDropped)
{
    TextureList list;
    addFolder(list, 0, "F");
    addTexture(list, 1, "a");
    addFolder(list, 0, "G");
    addTexture(list, 0, "b");
    SelectOnRemoval observer;
    list.addObserver(&observer);

    ASSERT_TRUE(list.RemoveEntryAt(1)); // F: its child a gets selected on the way out
    EXPECT_EQ(list.SelectedEntry(), nullptr);
    EXPECT_EQ(list.RemoveEmptyFolders(), 1); // G selects itself on the way out
    EXPECT_EQ(list.SelectedEntry(), nullptr);
    list.removeObserver(&observer);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"b"}));
}

TEST(TextureListTest, SelectingRaisesTheNodeClickEveryTime)
{
    TextureList list(1);
    TextureEntry* a = addTexture(list, 0, "a");
    TextureEntry* b = addTexture(list, 0, "b");
    RecordingObserver observer(list);

    a->setSelected(true);
    a->setSelected(true);
    b->setSelected(true);
    EXPECT_EQ(list.SelectedEntry(), b);
    EXPECT_FALSE(a->Selected());
    EXPECT_TRUE(b->Selected());
    a->setSelected(false); // not the selected one: nothing happens
    b->setSelected(false);
    EXPECT_EQ(list.SelectedEntry(), nullptr);
    EXPECT_EQ(observer.log,
        (std::vector<std::string>{
            "selection a", "nodeClick 1 a", "nodeClick 1 a", "selection b", "nodeClick 1 b", "selection -"}));
}

TEST(TextureListTest, NodeClickHandlerMayRemoveTheEntry)
{
    TextureList list;
    TextureEntry* a = addTexture(list, 0, "a");
    addTexture(list, 0, "b");
    RecordingObserver first(list);
    RecordingObserver second(list);
    first.onNodeClick = [&list](TextureEntry& entry) { list.RemoveEntry(&entry); };

    a->setSelected(true);
    EXPECT_EQ(list.EntryCount(), 1);
    EXPECT_EQ(std::count(second.log.begin(), second.log.end(), "nodeClick 0 a"), 0)
        << "the second observer hears no click on an entry that is gone";
    EXPECT_EQ(second.log.back(), "selection -");
}

TEST(TextureListTest, ObserverMayUnsubscribeDuringNotification)
{
    TextureList list;
    TextureEntry* a = addTexture(list, 0, "a");
    RecordingObserver first(list);
    RecordingObserver second(list);
    RecordingObserver third(list);
    first.onNodeClick = [&](TextureEntry&) {
        list.removeObserver(&first);
        list.removeObserver(&second);
    };
    a->setSelected(true);
    EXPECT_EQ(std::count(second.log.begin(), second.log.end(), "nodeClick 0 a"), 0);
    EXPECT_EQ(third.log.back(), "nodeClick 0 a") << "the observer after the removed ones still hears it";
    a->setSelected(true);
    EXPECT_EQ(std::count(first.log.begin(), first.log.end(), "nodeClick 0 a"), 1);
    EXPECT_EQ(std::count(third.log.begin(), third.log.end(), "nodeClick 0 a"), 2);
}

TEST(TextureListTest, ChangesAreAnnouncedOnlyWhenSomethingChanges)
{
    TextureList list;
    TextureEntry* a = addTexture(list, 0, "a");
    RecordingObserver observer(list);

    a->setImageKey(StateKey::Img);
    a->setForeColor(kWindowTextColor);
    a->setBold(false);
    a->setExpanded(false);
    EXPECT_TRUE(observer.log.empty());

    a->setImageKey(StateKey::Match);
    a->setForeColor(kDeletedColor);
    a->setBold(true);
    a->setExpanded(true);
    EXPECT_EQ(observer.log.size(), 4u);
    EXPECT_EQ(a->ImageKey(), StateKey::Match);
    EXPECT_EQ(a->ForeColor(), 0x0000FFu);
    EXPECT_TRUE(a->Bold());
    EXPECT_TRUE(a->Expanded());
}

TEST(TextureListTest, FolderKeysStayDirAndTexturesNeverTakeIt)
{
    TextureList list;
    TextureEntry* folder = addFolder(list, 0, "F");
    TextureEntry* texture = addTexture(list, 1, "a");
    folder->setImageKey(StateKey::Match);
    texture->setImageKey(StateKey::Dir);
    EXPECT_EQ(folder->ImageKey(), StateKey::Dir);
    EXPECT_EQ(texture->ImageKey(), StateKey::Img);
    // Styles do apply to folders (a reset clears them there too).
    folder->setBold(true);
    EXPECT_TRUE(folder->Bold());
}

TEST(TextureListTest, TooltipAndEnabledAreAnnounced)
{
    TextureList list;
    RecordingObserver observer(list);
    list.setTooltipText(std::string(kStylingGuidelines));
    list.setTooltipText(std::string(kStylingGuidelines));
    list.setEnabled(false);
    list.setEnabled(false);
    EXPECT_EQ(list.tooltipText(), kStylingGuidelines);
    EXPECT_FALSE(list.enabled());
    EXPECT_EQ(observer.log, (std::vector<std::string>{"properties", "properties"}));
    EXPECT_EQ(kStylingGuidelines,
        "Styling Guidelines:||Green - Texture successfully converted.|Blue - Mirror texture successfully converted.|"
        "Red - Texture successfully deleted.|Bold - Texture successfully copied to the output folder.");
}

TEST(TextureListTest, FindByTagGivesTheFirstTextureWithThatPath)
{
    TextureList list;
    addFolder(list, 0, "F");
    TextureEntry* first = addTexture(list, 1, "a");
    TextureEntry* second = addTexture(list, 0, "a");
    EXPECT_EQ(list.findByTag("/textures/a"), first);
    EXPECT_EQ(list.findByTag("DIR"), nullptr) << "folders are not found by their tag";
    EXPECT_EQ(list.findByTag("/textures/A"), nullptr);
    ASSERT_TRUE(list.RemoveEntry(first));
    EXPECT_EQ(list.findByTag("/textures/a"), second);
}

TEST(TextureListTest, StyleColoursAreTheDesignValues)
{
    EXPECT_EQ(kConvertedColor, 0x00B400u);
    EXPECT_EQ(kMirrorConvertedColor, 0xFF0000u);
    EXPECT_EQ(kDeletedColor, 0x0000FFu);
    EXPECT_TRUE(isSystemColor(kWindowTextColor));
    EXPECT_FALSE(isSystemColor(kMirrorConvertedColor));
}

// A plain model of the list to check random sequences of adds and removals against.
struct ModelEntry
{
    int id;
    int parent; // id, -1 at the top level
    bool folder;
};

void removeWithDescendants(std::vector<ModelEntry>& model, int id)
{
    std::vector<int> doomed{id};
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        for (const ModelEntry& e : model) {
            if (e.parent == doomed[i])
                doomed.push_back(e.id);
        }
    }
    std::erase_if(
        model, [&](const ModelEntry& e) { return std::find(doomed.begin(), doomed.end(), e.id) != doomed.end(); });
}

TEST(TextureListTest, RandomEditsMatchAPlainModel)
{
    std::mt19937 random(20261224);
    TextureList list;
    std::vector<ModelEntry> model;
    int nextId = 0;
    for (int step = 0; step < 3000; ++step) {
        const int op = static_cast<int>(random() % 10);
        if (op < 6 || model.empty()) {
            // Add, at the top or under a random folder.
            std::vector<std::size_t> folders;
            for (std::size_t i = 0; i < model.size(); ++i) {
                if (model[i].folder)
                    folders.push_back(i);
            }
            int32_t parentPosition = 0;
            int parentId = -1;
            if (!folders.empty() && random() % 3 != 0) {
                const std::size_t i = folders[random() % folders.size()];
                parentPosition = static_cast<int32_t>(i + 1);
                parentId = model[i].id;
            }
            const bool folder = random() % 3 == 0;
            const std::string name = std::to_string(nextId);
            ASSERT_NE(folder ? addFolder(list, parentPosition, name) : addTexture(list, parentPosition, name), nullptr);
            model.push_back({nextId++, parentId, folder});
        } else if (op < 9) {
            const std::size_t i = random() % model.size();
            ASSERT_TRUE(list.RemoveEntryAt(static_cast<int32_t>(i + 1)));
            removeWithDescendants(model, model[i].id);
        } else {
            for (std::size_t i = 0; i < model.size();) {
                const int id = model[i].id;
                const bool empty
                    = std::none_of(model.begin(), model.end(), [id](const ModelEntry& e) { return e.parent == id; });
                if (model[i].folder && empty)
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
            list.RemoveEmptyFolders();
        }

        ASSERT_EQ(list.EntryCount(), static_cast<int32_t>(model.size())) << "step " << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            const TextureEntry* entry = list.EntryAt(static_cast<int32_t>(i + 1));
            ASSERT_EQ(entry->Text(), std::to_string(model[i].id)) << "step " << step;
            ASSERT_EQ(entry->parent() ? entry->parent()->Text() : "-",
                model[i].parent < 0 ? std::string("-") : std::to_string(model[i].parent))
                << "step " << step;
        }
        if (step % 100 == 0)
            expectConsistent(list);
    }
    expectConsistent(list);
}

} // namespace

namespace {

// F(a, G(b, c)), d, H(e): every entry as "text<parent text@row" in sequence order.
std::string places(const TextureList& list)
{
    std::string text;
    list.forEachEntry([&text](const TextureEntry& entry) {
        text += entry.Text() + "<" + (entry.parent() ? entry.parent()->Text() : std::string("-")) + "@"
            + std::to_string(entry.row()) + " ";
    });
    return text;
}

void buildNested(TextureList& list)
{
    addFolder(list, 0, "F");
    addTexture(list, 1, "a");
    addFolder(list, 1, "G");
    addTexture(list, 3, "b");
    addTexture(list, 3, "c");
    addTexture(list, 0, "d");
    addFolder(list, 0, "H");
    addTexture(list, 7, "e");
}

} // namespace

// Each entry, removed and then inserted with the place it had (its parent's position, its row, its own
// position), stands again where it stood: the same sequence and the same tree.
TEST(TextureListInsert, AnEntryPutBackIntoItsPlaceStandsWhereItStood)
{
    TextureList reference;
    buildNested(reference);
    for (int32_t position = 1; position <= reference.EntryCount(); ++position) {
        if (reference.EntryAt(position)->isFolder())
            continue;
        SCOPED_TRACE(reference.EntryAt(position)->Text());
        TextureList list;
        buildNested(list);
        TextureEntry* entry = list.EntryAt(position);
        const int32_t parent = entry->parent() ? entry->parent()->Index() : 0;
        const int row = entry->row();
        const std::string text = entry->Text();
        ASSERT_TRUE(list.RemoveEntry(entry));
        const TextureEntry* back = list.InsertEntry(
            parent == 0 ? nullptr : list.EntryAt(parent), row, position, EntryKind::Texture, text, "/textures/" + text);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Index(), position);
        EXPECT_EQ(places(list), places(reference));
        EXPECT_EQ(list.findByTag("/textures/" + text), back);
        expectConsistent(list);
    }
}

// A place that cannot be is held to the nearest one that can: a row past the children is the last row, a
// position before the parent is the first after it, one past the end the end.
TEST(TextureListInsert, APlaceOutOfReachIsHeldToTheNearestPossible)
{
    TextureList list;
    buildNested(list);
    TextureEntry* g = list.EntryAt(3);
    const TextureEntry* x = list.InsertEntry(g, 99, 1, EntryKind::Texture, "x", "/textures/x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->row(), 2);
    EXPECT_EQ(x->Index(), 4);
    const TextureEntry* y = list.InsertEntry(nullptr, -5, 999, EntryKind::Texture, "y", "/textures/y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->row(), 0);
    EXPECT_EQ(y->Index(), list.EntryCount());
    EXPECT_EQ(places(list), "F<-@1 a<F@0 G<F@1 x<G@2 b<G@0 c<G@1 d<-@2 H<-@3 e<H@0 y<-@0 ");
    expectConsistent(list);
    // Not into a texture entry.
    EXPECT_EQ(list.InsertEntry(list.EntryAt(2), 0, 3, EntryKind::Texture, "z", "/textures/z"), nullptr);
}

// The version moves with every addition and removal, and only with those.
TEST(TextureListInsert, TheStructureVersionCountsAdditionsAndRemovals)
{
    TextureList list;
    uint64_t version = list.structureVersion();
    const auto moved = [&list, &version]() {
        const bool changed = list.structureVersion() != version;
        version = list.structureVersion();
        return changed;
    };
    buildNested(list);
    EXPECT_TRUE(moved());
    EXPECT_EQ(list.RenameFile("/textures/a", "/textures/a2", "a2"), 1);
    list.EntryAt(2)->setSelected(true);
    list.EntryAt(2)->setBold(true);
    list.setTooltipText("tip");
    EXPECT_FALSE(moved());
    ASSERT_TRUE(list.RemoveEntryAt(2));
    EXPECT_TRUE(moved());
    ASSERT_NE(list.InsertEntry(nullptr, 0, 1, EntryKind::Texture, "a", "/textures/a"), nullptr);
    EXPECT_TRUE(moved());
    EXPECT_EQ(list.RemoveEmptyFolders(), 0);
    EXPECT_FALSE(moved());
    ASSERT_TRUE(list.RemoveEntryAt(8)); // e
    EXPECT_EQ(list.RemoveEmptyFolders(), 1); // H
    EXPECT_TRUE(moved());
    list.Clear();
    EXPECT_TRUE(moved());
}
