#include "files/modFiles.h"

#include "FsTestHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>

using namespace modFiles;
using fstest::writeFile;

namespace {

class FileServicesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string path(const std::string& relative) const { return fstest::root(m_dir) + "/" + relative; }
    std::string folder() const { return fstest::root(m_dir) + "/"; }

    void makeFolder(const std::string& relative) const { ASSERT_EQ(::mkdir(path(relative).c_str(), 0755), 0); }
    void makeFile(const std::string& relative, mode_t mode = 0644) const
    {
        ASSERT_TRUE(writeFile(path(relative), "x", mode));
    }
    void makeFifo(const std::string& relative) const { ASSERT_EQ(::mkfifo(path(relative).c_str(), 0644), 0); }
    // A bound socket file; the descriptor stays open for the test.
    void makeSocket(const std::string& relative)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(m_socket, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string where = path(relative);
        ASSERT_LT(where.size(), sizeof address.sun_path);
        where.copy(address.sun_path, where.size());
        ASSERT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    void TearDown() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
        fstest::clearFolder(fstest::root(m_dir));
    }

    // The names FindFiles lists in folder(), with a "/" after each folder.
    std::vector<std::string> listed(std::string_view pattern, bool subfolders, std::uint32_t mask = kListingMask)
    {
        std::vector<std::string> names;
        const auto list = FindFiles(fstest::root(m_dir), pattern, mask, subfolders);
        EXPECT_TRUE(list.has_value());
        if (!list)
            return names;
        for (const FoundEntry& entry : *list) {
            EXPECT_EQ(entry.path.rfind(folder(), 0), 0u) << entry.path;
            names.push_back(entry.path.substr(folder().size()) + (entry.isFolder ? "/" : ""));
        }
        return names;
    }

    TempDir m_dir;
    int m_socket = -1;
};

// --- Attributes and existence ---

TEST_F(FileServicesTest, AttributesFollowTheFileKind)
{
    makeFile("a.png");
    makeFile("ro.png", 0444);
    makeFile(".hidden.png");
    makeFolder("sub");
    makeFifo("pipe");
    makeSocket("sock");
    ASSERT_EQ(::symlink("sub", path("linkdir").c_str()), 0);
    ASSERT_EQ(::symlink("nothing", path("dangling").c_str()), 0);

    EXPECT_EQ(PathAttributes(path("a.png")), kAttrNormal);
    EXPECT_EQ(PathAttributes(path("ro.png")), kAttrNormal | kAttrReadOnly);
    EXPECT_EQ(PathAttributes(path(".hidden.png")), kAttrNormal | kAttrHidden);
    EXPECT_EQ(PathAttributes(path("sub")), kAttrDirectory);
    EXPECT_EQ(PathAttributes(path("linkdir")), kAttrDirectory);
    EXPECT_EQ(PathAttributes(path("pipe")), kAttrDevice);
    EXPECT_EQ(PathAttributes(path("sock")), kAttrDevice);
    EXPECT_EQ(PathAttributes("/dev/null"), kAttrDevice);
    EXPECT_EQ(PathAttributes(path("dangling")), 0u);
    EXPECT_EQ(PathAttributes(path("missing")), 0u);
    EXPECT_EQ(PathAttributes(""), 0u);
    EXPECT_EQ(kAttrDevice & kListingMask, 0u);
}

TEST_F(FileServicesTest, AFolderHasTheSameAttributesWithAndWithoutItsSlash)
{
    makeFolder("sub");
    EXPECT_EQ(PathAttributes(path("sub/")), PathAttributes(path("sub")));
    EXPECT_EQ(PathAttributes("/"), kAttrDirectory);
}

TEST_F(FileServicesTest, ExistenceTests)
{
    makeFile("a.png");
    makeFolder("sub");
    ASSERT_EQ(::symlink("a.png", path("filelink").c_str()), 0);
    ASSERT_EQ(::symlink("nothing", path("dangling").c_str()), 0);

    struct Case
    {
        std::string path;
        bool exists;
        bool folder;
    };
    const std::vector<Case> cases = {
        {path("a.png"), true, false},
        {path("sub"), true, true},
        {path("sub/"), true, true},
        {path("filelink"), true, false},
        {path("dangling"), false, false},
        {path("missing"), false, false},
        {"/", true, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
        EXPECT_EQ(IsFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(FolderExists(c.path), c.exists && c.folder) << c.path;
    }
}

TEST_F(FileServicesTest, IdentityIsTheSameThroughALink)
{
    makeFolder("sub");
    ASSERT_EQ(::symlink("sub", path("link").c_str()), 0);
    const auto direct = fileIdentity(path("sub"));
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(fileIdentity(path("link")), direct);
    EXPECT_EQ(fileIdentity(path("sub/")), direct);
    EXPECT_NE(fileIdentity(fstest::root(m_dir)), direct);
    EXPECT_FALSE(fileIdentity(path("missing")).has_value());
}

// --- Pattern ---

struct PatternCase
{
    std::string name;
    std::string pattern;
    bool matches;
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << '"' << c.name << "\" ~ \"" << c.pattern << "\": " << c.matches;
}

class PatternTest : public ::testing::TestWithParam<PatternCase>
{ };

TEST_P(PatternTest, Matches)
{
    EXPECT_EQ(matchesPattern(GetParam().name, GetParam().pattern), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Listing, PatternTest,
    ::testing::Values(PatternCase{"tex.png", "*.png", true}, PatternCase{"TEX.PNG", "*.png", true},
        PatternCase{"a.Png", "*.PNG", true}, PatternCase{".png", "*.png", true},
        PatternCase{"a.png.bak", "*.png", false}, PatternCase{"apng", "*.png", false}, PatternCase{"a.png", "*", true},
        PatternCase{"", "*", true}, PatternCase{"", "?", false}, PatternCase{"a1.png", "a#.png", true},
        PatternCase{"ab.png", "a#.png", false}, PatternCase{"b.png", "[a-c].png", true},
        PatternCase{"B.png", "[a-c].png", true}, PatternCase{"d.png", "[a-c].png", false},
        PatternCase{"d.png", "[!a-c].png", true}, PatternCase{"[.png", "[.png", true},
        PatternCase{"\xc3\xa9.png", "?.png", true}, PatternCase{"\xff.png", "?.png", true},
        PatternCase{"a.b.png", "*.*.png", true}, PatternCase{std::string(200, 'a') + "b", "*a*a*a*a*a*a*a*c", false}));

// --- Listing ---

TEST_F(FileServicesTest, AMissingFolderGivesNoList)
{
    EXPECT_FALSE(FindFiles(path("missing"), "*.png", kListingMask, false).has_value());
    makeFile("a.png");
    EXPECT_FALSE(FindFiles(path("a.png"), "*.png", kListingMask, true).has_value());
}

TEST_F(FileServicesTest, ListsSortedByUpperCasedNameWithTiesByExactName)
{
    for (const char* name : {"b.png", "B.PNG", "a.png", "_x.png", "c10.png", "C2.png", "\xc3\xa9.png", "Z.png"})
        makeFile(name);
    const std::vector<std::string> expected
        = {"a.png", "B.PNG", "b.png", "c10.png", "C2.png", "Z.png", "_x.png", "\xc3\xa9.png"};
    EXPECT_EQ(listed("*.png", false), expected);
    EXPECT_EQ(listed("*.png", true), expected);
}

TEST_F(FileServicesTest, LetterCaseIsIgnoredInBothModes)
{
    makeFile("a.png");
    makeFile("B.PNG");
    makeFile("c.Png");
    makeFile("d.jpg");
    const std::vector<std::string> expected = {"a.png", "B.PNG", "c.Png"};
    EXPECT_EQ(listed("*.png", false), expected);
    EXPECT_EQ(listed("*.png", true), expected);
}

TEST_F(FileServicesTest, SubfolderModeListsEveryFolderOnceWithoutDescending)
{
    makeFile("a.png");
    makeFolder("plain");
    makeFile("plain/inner.png");
    makeFolder("old.png");
    makeFolder(".git");
    ASSERT_EQ(::symlink("plain", path("linked").c_str()), 0);

    EXPECT_EQ(listed("*.png", true), (std::vector<std::string>{".git/", "a.png", "linked/", "old.png/", "plain/"}));
    // Outside subfolder mode only names that match are listed; a folder among them stays a folder.
    EXPECT_EQ(listed("*.png", false), (std::vector<std::string>{"a.png", "old.png/"}));
}

TEST_F(FileServicesTest, FolderPathsHaveNoTrailingSlashAndSharedFolderPrefix)
{
    makeFolder("sub");
    const auto list = FindFiles(folder(), "*.png", kListingMask, true);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].path, path("sub"));
    EXPECT_TRUE((*list)[0].isFolder);

    FoundList collected;
    CollectFiles(collected, fstest::root(m_dir), "*.png", kListingMask, true);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].path, path("sub"));
}

TEST_F(FileServicesTest, SpecialFilesAndDanglingLinksAreNeverListed)
{
    makeFile("real.png");
    makeFifo("pipe.png");
    makeSocket("sock.png");
    ASSERT_EQ(::symlink("/dev/null", path("dev.png").c_str()), 0);
    ASSERT_EQ(::symlink("missing.png", path("dangling.png").c_str()), 0);
    ASSERT_EQ(::symlink("real.png", path("good.png").c_str()), 0);
    const std::vector<std::string> expected = {"good.png", "real.png"};
    EXPECT_EQ(listed("*.png", false), expected);
    EXPECT_EQ(listed("*.png", true), expected);
    EXPECT_EQ(listed("*", true, 0xFFFFFFFF), expected);
}

TEST_F(FileServicesTest, TheMaskSelectsByAttributes)
{
    makeFile("ro.png", 0444);
    makeFile("rw.png");
    makeFolder("sub");
    EXPECT_EQ(listed("*", false, kAttrReadOnly), (std::vector<std::string>{"ro.png"}));
    EXPECT_EQ(listed("*", false, kAttrDirectory), (std::vector<std::string>{"sub/"}));
    EXPECT_EQ(listed("*", true, kAttrNormal), (std::vector<std::string>{"ro.png", "rw.png"}));
    EXPECT_TRUE(listed("*", false, kAttrSystem | kAttrArchive).empty());
    makeFile(".h.png");
    EXPECT_EQ(listed("*", false, kAttrHidden), (std::vector<std::string>{".h.png"}));
}

TEST_F(FileServicesTest, ListedEntriesCarryTheIdentityOfWhatTheyReach)
{
    makeFile("a.png");
    makeFolder("sub");
    ASSERT_EQ(::symlink("a.png", path("b.png").c_str()), 0);
    ASSERT_EQ(::symlink("sub", path("c").c_str()), 0);
    const auto list = FindFiles(fstest::root(m_dir), "*.png", kListingMask, true);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 4u);
    for (const FoundEntry& entry : *list)
        EXPECT_EQ(entry.identity, fileIdentity(entry.path)) << entry.path;
    EXPECT_EQ((*list)[0].identity, (*list)[1].identity); // a.png and the link b.png
    EXPECT_EQ((*list)[2].identity, (*list)[3].identity); // the link c and sub
}

TEST_F(FileServicesTest, ALinkBackToAnAncestorCarriesTheAncestorsIdentity)
{
    makeFolder("a");
    makeFolder("a/b");
    makeFile("a/b/t.png");
    ASSERT_EQ(::symlink("../..", path("a/b/up").c_str()), 0);

    // Descend the way the texture lists do, and stop at a folder already visited.
    std::set<FileIdentity> visited{*fileIdentity(fstest::root(m_dir))};
    std::vector<std::string> files;
    std::vector<std::string> pending{fstest::root(m_dir)};
    int listings = 0;
    while (!pending.empty() && listings < 100) {
        const std::string current = pending.back();
        pending.pop_back();
        ++listings;
        const auto list = FindFiles(current, "*.png", kListingMask, true);
        ASSERT_TRUE(list.has_value());
        for (const FoundEntry& entry : *list) {
            if (!entry.isFolder)
                files.push_back(entry.path.substr(folder().size()));
            else if (visited.insert(entry.identity).second)
                pending.push_back(entry.path);
        }
    }
    EXPECT_EQ(listings, 3);
    EXPECT_EQ(files, std::vector<std::string>{"a/b/t.png"});
}

TEST_F(FileServicesTest, NamesThatAreNotUtf8AreListedAndReachable)
{
    const std::string odd = "\xff\xfe name 'q\"\n.png";
    makeFile(odd);
    const auto list = FindFiles(fstest::root(m_dir), "*.png", kListingMask, false);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].path, path(odd));
    EXPECT_EQ(PathAttributes((*list)[0].path), kAttrNormal);
}

TEST_F(FileServicesTest, ListsAFolderWithAPathLongerThanPathMax)
{
    const fstest::DeepFolder deep(fstest::root(m_dir), 4200);
    ASSERT_FALSE(deep.path().empty());
    ASSERT_TRUE(deep.write("deep.png", "x"));
    EXPECT_TRUE(FolderExists(deep.path()));
    EXPECT_EQ(PathAttributes(deep.path() + "/deep.png"), kAttrNormal);
    const auto list = FindFiles(deep.path(), "*.png", kListingMask, false);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].path, deep.path() + "/deep.png");
}

} // namespace
