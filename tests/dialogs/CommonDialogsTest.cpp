#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"

#include <QDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace std::string_literals;

// A backend that records each request and gives the scripted outcomes in turn.
class ScriptedBackend final : public CommonDialogBackend
{
public:
    std::deque<OpenOutcome> opens;
    std::deque<SaveOutcome> saves;
    std::deque<std::string> folders;
    std::vector<OpenRequest> openRequests;
    std::vector<SaveRequest> saveRequests;
    std::vector<FolderRequest> folderRequests;

    OpenOutcome runOpen(QWidget*, const OpenRequest& request) override
    {
        openRequests.push_back(request);
        return take(opens);
    }
    SaveOutcome runSave(QWidget*, const SaveRequest& request) override
    {
        saveRequests.push_back(request);
        return take(saves);
    }
    std::string runFolder(QWidget*, const FolderRequest& request) override
    {
        folderRequests.push_back(request);
        return take(folders);
    }
    int runProperties(QWidget*, const std::string& fileName) override { return fileName.empty() ? 2 : 42; }

private:
    template <typename T> static T take(std::deque<T>& queue)
    {
        if (queue.empty())
            return T{};
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

struct Fixture
{
    ScriptedBackend* backend = nullptr;
    clsInterface_CommonDialogs dialogs;

    Fixture()
        : dialogs(make(backend))
    { }
    static std::unique_ptr<CommonDialogBackend> make(ScriptedBackend*& raw)
    {
        auto owned = std::make_unique<ScriptedBackend>();
        raw = owned.get();
        return owned;
    }
    std::string open()
    {
        return dialogs.ShowOpen(nullptr, QStringLiteral("Texture Files (*.png)") + QChar(0) + QStringLiteral("*.png"),
            QStringLiteral("Select Texture Files or Folder"), clsInterface_CommonDialogs::kEntireFolder, true, true);
    }
};

TEST(CommonDialogs, StartsWithTheDocumentedProperties)
{
    Fixture f;
    EXPECT_FALSE(f.dialogs.CancelError());
    EXPECT_TRUE(f.dialogs.DefaultExt().isEmpty());
    EXPECT_TRUE(f.dialogs.Folder().empty());
    EXPECT_TRUE(f.dialogs.FileTitle().empty());
    EXPECT_EQ(f.dialogs.Flags(), 0u);
    EXPECT_EQ(f.dialogs.MaxFiles(), 200000);
}

TEST(CommonDialogs, OpenJoinsSeveralNamesWithNulAndRemembersTheirFolder)
{
    Fixture f;
    f.backend->opens.push_back({true, "/t", {"a.png", "b.png"}});
    EXPECT_EQ(f.open(), "a.png\0b.png"s);
    EXPECT_EQ(f.dialogs.Folder(), "/t");
    EXPECT_EQ(f.dialogs.FileTitle(), "a.png");

    // The next dialog opens where this one ended.
    f.backend->opens.push_back({true, "/t/sub", {"c.png"}});
    EXPECT_EQ(f.open(), "c.png");
    ASSERT_EQ(f.backend->openRequests.size(), 2u);
    EXPECT_EQ(f.backend->openRequests[1].folder, "/t");
    EXPECT_EQ(f.dialogs.Folder(), "/t/sub");
}

TEST(CommonDialogs, OpenStartsInTheCurrentFolderAndCancelKeepsTheFolder)
{
    Fixture f;
    EXPECT_EQ(f.open(), "");
    const std::string cwd = toNativePath(QDir::currentPath());
    EXPECT_EQ(f.dialogs.Folder(), cwd);
    EXPECT_FALSE(f.dialogs.CancelError()); // only save and folder report a cancel

    f.dialogs.setFolder("/somewhere");
    EXPECT_EQ(f.open(), "");
    EXPECT_EQ(f.dialogs.Folder(), "/somewhere");
}

TEST(CommonDialogs, OpenEntireFolderAndRootFolder)
{
    Fixture f;
    f.backend->opens.push_back({true, "/data/tex", {"<Entire Folder>"}});
    EXPECT_EQ(f.open(), "<Entire Folder>");
    EXPECT_EQ(f.dialogs.Folder(), "/data/tex");

    f.backend->opens.push_back({true, "/", {"a.png"}});
    EXPECT_EQ(f.open(), "a.png");
    EXPECT_EQ(f.dialogs.Folder(), "/");
}

TEST(CommonDialogs, OpenFlagsAndFilterReachTheDialog)
{
    Fixture f;
    (void)f.open();
    ASSERT_EQ(f.backend->openRequests.size(), 1u);
    const auto& request = f.backend->openRequests[0];
    EXPECT_EQ(request.flags, 2048u | 256u | 524800u);
    EXPECT_EQ(request.nameFilters, QStringList{QStringLiteral("Texture Files (*.png)")});
    EXPECT_EQ(request.defaultFileName, QStringLiteral("<Entire Folder>"));
    EXPECT_TRUE(request.multiSelection);

    f.dialogs.setFlags(4);
    (void)f.dialogs.ShowOpen(nullptr, {}, {}, {}, false, false);
    EXPECT_EQ(f.backend->openRequests[1].flags, 4u | 4096u);
    EXPECT_EQ(f.dialogs.Flags(), 4u); // open leaves Flags alone
}

TEST(CommonDialogs, NameFiltersFromPairs)
{
    const QChar nul(0);
    EXPECT_EQ(
        clsInterface_CommonDialogs::nameFiltersFrom(QStringLiteral("Pictures") + nul + QStringLiteral("*.png;*.bmp")),
        QStringList{QStringLiteral("Pictures (*.png *.bmp)")});
    EXPECT_EQ(clsInterface_CommonDialogs::nameFiltersFrom(QStringLiteral("A (*.a)") + nul + QStringLiteral("*.a") + nul
                  + QStringLiteral("All") + nul + QStringLiteral("*")),
        (QStringList{QStringLiteral("A (*.a)"), QStringLiteral("All (*)")}));
    EXPECT_TRUE(clsInterface_CommonDialogs::nameFiltersFrom({}).isEmpty());
}

TEST(CommonDialogs, SaveUsesDefaultFlagsOnceAndResetsThem)
{
    Fixture f;
    f.backend->saves.push_back({true, "/out/x.txt"});
    EXPECT_EQ(f.dialogs.ShowSave(nullptr), "/out/x.txt");
    EXPECT_EQ(f.backend->saveRequests[0].flags, 10242u);
    EXPECT_EQ(f.dialogs.FileTitle(), "x.txt");
    EXPECT_FALSE(f.dialogs.CancelError());

    f.dialogs.setFlags(2);
    EXPECT_EQ(f.dialogs.ShowSave(nullptr), "");
    EXPECT_EQ(f.backend->saveRequests[1].flags, 2u);
    EXPECT_EQ(f.dialogs.Flags(), 0u);
    EXPECT_TRUE(f.dialogs.CancelError());
    EXPECT_EQ(f.dialogs.FileTitle(), "x.txt");
    EXPECT_TRUE(f.dialogs.Folder().empty()); // the current folder is used but not kept
}

TEST(CommonDialogs, FolderCancelSetsCancelErrorUntilTheNextSuccess)
{
    Fixture f;
    EXPECT_EQ(
        f.dialogs.ShowFolder(nullptr, false, true, QStringLiteral("Select the Output folder for the Copy operation")),
        "");
    EXPECT_TRUE(f.dialogs.CancelError());
    EXPECT_EQ(f.backend->folderRequests[0].prompt, QStringLiteral("Select the Output folder for the Copy operation"));
    EXPECT_FALSE(f.backend->folderRequests[0].displayFiles);

    f.backend->folders.push_back("/mirror");
    EXPECT_EQ(f.dialogs.ShowFolder(nullptr), "/mirror");
    EXPECT_FALSE(f.dialogs.CancelError());
    EXPECT_TRUE(f.dialogs.Folder().empty()); // the folder browser changes nothing else
}

TEST(CommonDialogs, PropertiesPassTheShellResult)
{
    Fixture f;
    EXPECT_GT(f.dialogs.ShowProperties("/x", nullptr), 32);
    EXPECT_LE(f.dialogs.ShowProperties("", nullptr), 32);
}

} // namespace
