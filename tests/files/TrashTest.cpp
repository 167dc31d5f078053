#include "files/modFiles.h"

#include "FsTestHelpers.h"
#include "files/Trash.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace modFiles;
using fstest::exists;
using fstest::namesIn;
using fstest::readFile;
using fstest::writeFile;
using modFiles::detail::encodeTrashPath;

namespace {

// Every test gets its own data folder (and so its own trash) and runs in its own working folder.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        m_oldCwd = ::getcwd(nullptr, 0);
        ASSERT_EQ(::mkdir(path("work").c_str(), 0755), 0);
        ASSERT_EQ(::chdir(path("work").c_str()), 0);
        useDataHome(path("data"));
    }
    void TearDown() override
    {
        if (m_oldCwd != nullptr) {
            EXPECT_EQ(::chdir(m_oldCwd), 0);
            std::free(m_oldCwd);
        }
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        fstest::clearFolder(fstest::root(m_dir));
    }

    void useDataHome(const std::string& folder) { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder)); }
    std::string path(const std::string& relative) const { return fstest::root(m_dir) + "/" + relative; }
    std::string trash(const std::string& relative) const { return path("data/Trash/" + relative); }

    // Checks that name lies in the trash with an info file naming original, and returns the info text.
    std::string expectTrashed(const std::string& name, const std::string& encodedOriginal) const
    {
        EXPECT_TRUE(exists(trash("files/" + name))) << name;
        const auto info = readFile(trash("info/" + name + ".trashinfo"));
        EXPECT_TRUE(info.has_value()) << name;
        if (!info)
            return {};
        EXPECT_EQ(info->rfind("[Trash Info]\n", 0), 0u) << *info;
        EXPECT_NE(info->find("\nPath=" + encodedOriginal + "\n"), std::string::npos) << *info;
        const QRegularExpression date(QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n"));
        EXPECT_TRUE(date.match(QString::fromStdString(*info)).hasMatch()) << *info;
        return *info;
    }

    TempDir m_dir;
    bool m_hadDataHome = false;
    QByteArray m_oldDataHome;
    char* m_oldCwd = nullptr;
};

TEST_F(TrashTest, AReadOnlyFileGoesToTheTrashWithItsInfo)
{
    ASSERT_EQ(::mkdir(path("data").c_str(), 0700), 0);
    ASSERT_TRUE(writeFile(path("ro.png"), "picture", 0444));
    const FileResult result = ShellDeleteFile(path("ro.png"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(exists(path("ro.png")));
    expectTrashed("ro.png", path("ro.png"));
    EXPECT_EQ(readFile(trash("files/ro.png")), "picture");
    EXPECT_TRUE(namesIn(path("work")).empty());
}

TEST_F(TrashTest, DeletingAMissingFileFails)
{
    ASSERT_EQ(::mkdir(path("data").c_str(), 0700), 0);
    const FileResult result = ShellDeleteFile(path("missing.png"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    EXPECT_TRUE(namesIn(trash("files")).empty());
    EXPECT_FALSE(ShellDeleteFile("").ok);
}

TEST_F(TrashTest, AMissingDataFolderIsCreatedFirst)
{
    // Without this the file would land in files/ under the working folder.
    useDataHome(path("fresh/share"));
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    const FileResult result = ShellDeleteFile(path("a.png"));
    ASSERT_TRUE(result.ok) << result.message;
    fstest::Stat st{};
    ASSERT_EQ(::stat(path("fresh/share").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(readFile(path("fresh/share/Trash/files/a.png")), "A");
    EXPECT_TRUE(exists(path("fresh/share/Trash/info/a.png.trashinfo")));
    EXPECT_TRUE(namesIn(path("work")).empty());
    EXPECT_FALSE(exists(path("a.png")));
}

struct DataHomeCase
{
    const char* name;
    const char* dataHome; // XDG_DATA_HOME below the test folder (or relative); unset when null
    bool absolute;
    bool homeExists; // HOME is the test's "home" folder
    const char* trash; // where the file lands, below the test folder; null when the delete must fail
};

class TrashDataHomeTest : public TrashTest, public ::testing::WithParamInterface<DataHomeCase>
{
protected:
    void SetUp() override
    {
        TrashTest::SetUp();
        m_oldHome = qgetenv("HOME");
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        TrashTest::TearDown();
    }
    QByteArray m_oldHome;
};

TEST_P(TrashDataHomeTest, FollowsTheBaseDirectoryRulesAndNeverCreatesTheHomeFolder)
{
    const DataHomeCase& c = GetParam();
    if (c.homeExists) {
        ASSERT_EQ(::mkdir(path("home").c_str(), 0700), 0);
    }
    qputenv("HOME", QByteArray::fromStdString(path("home")));
    if (c.dataHome == nullptr)
        qunsetenv("XDG_DATA_HOME");
    else
        useDataHome(c.absolute ? path(c.dataHome) : std::string(c.dataHome));
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    const FileResult result = ShellDeleteFile(path("a.png"));
    if (c.trash != nullptr) {
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(readFile(path(std::string(c.trash) + "/files/a.png")), "A");
        EXPECT_TRUE(exists(path(std::string(c.trash) + "/info/a.png.trashinfo")));
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(readFile(path("a.png")), "A");
        EXPECT_FALSE(exists(path("home")));
    }
    EXPECT_TRUE(namesIn(path("work")).empty()); // nothing under the working folder
}

INSTANTIATE_TEST_SUITE_P(Trash, TrashDataHomeTest,
    ::testing::Values(
        DataHomeCase{"RelativeDataHomeIsIgnored", "relative/share", false, true, "home/.local/share/Trash"},
        DataHomeCase{"UnsetDataHomeIsUnderHome", nullptr, false, true, "home/.local/share/Trash"},
        DataHomeCase{"AbsoluteDataHome", "data", true, true, "data/Trash"},
        DataHomeCase{"MissingHomeIsNotCreated", nullptr, false, false, nullptr},
        DataHomeCase{"DataHomeInAMissingHome", "home/.local/share", true, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrashBlock
{
    const char* label;
    const char* blocker; // the part of the trash that is a plain file instead of a folder
    const char* name;
};

class TrashRefusedTest : public TrashTest, public ::testing::WithParamInterface<TrashBlock>
{ };

TEST_P(TrashRefusedTest, WhenTheTrashCannotTakeTheFileItStaysAsItWas)
{
    ASSERT_EQ(::mkdir(path("data").c_str(), 0700), 0);
    const std::string blocker = GetParam().blocker;
    if (blocker != "Trash") {
        ASSERT_EQ(::mkdir(path("data/Trash").c_str(), 0700), 0);
    }
    ASSERT_TRUE(writeFile(path("data/" + blocker), "not a folder"));
    const std::string name = GetParam().name;
    ASSERT_TRUE(writeFile(path(name), "keep", 0444));
    const FileResult result = ShellDeleteFile(path(name));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(readFile(path(name)), "keep");
    // The read-only bit cleared for the delete comes back.
    EXPECT_EQ(PathAttributes(path(name)), kAttrNormal | kAttrReadOnly);
    EXPECT_TRUE(namesIn(path("work")).empty());
}

INSTANTIATE_TEST_SUITE_P(Trash, TrashRefusedTest,
    ::testing::Values(TrashBlock{"TrashIsAFileUtf8Name", "Trash", "a.png"},
        TrashBlock{"TrashIsAFileNonUtf8Name", "Trash", "\xff\xfe.png"},
        TrashBlock{"InfoIsAFile", "Trash/info", "a.png"}, TrashBlock{"FilesIsAFile", "Trash/files", "a.png"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TrashTest, ANameThatIsNotUtf8GoesToTheTrashUnchanged)
{
    const std::string name = "\xff\xfe tex%.png";
    ASSERT_TRUE(writeFile(path(name), "odd", 0444));
    const FileResult result = ShellDeleteFile(path(name));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(exists(path(name)));
    expectTrashed(name, path("") + "%FF%FE%20tex%25.png");
    EXPECT_EQ(readFile(trash("files/" + name)), "odd");
    fstest::Stat st{};
    ASSERT_EQ(::stat(path("data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, TheSameNameTwiceKeepsBothInTheTrash)
{
    for (const std::string name : {"twice.png", "\xfftwice.png"}) {
        ASSERT_TRUE(writeFile(path(name), "first"));
        ASSERT_TRUE(ShellDeleteFile(path(name)).ok);
        ASSERT_TRUE(writeFile(path(name), "second"));
        ASSERT_TRUE(ShellDeleteFile(path(name)).ok);
    }
    const std::vector<std::string> files = namesIn(trash("files"));
    ASSERT_EQ(files.size(), 4u);
    std::vector<std::string> contents;
    for (const std::string& file : files) {
        contents.push_back(readFile(trash("files/" + file)).value_or("?"));
        EXPECT_TRUE(exists(trash("info/" + file + ".trashinfo"))) << file;
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "first", "second", "second"}));
    EXPECT_EQ(namesIn(trash("info")).size(), 4u);
}

TEST_F(TrashTest, NamesWithSpacesQuotesAndNewlines)
{
    const std::string name = "a 'b' \"c\"\nd.png";
    ASSERT_TRUE(writeFile(path(name), "N"));
    const FileResult result = ShellDeleteFile(path(name));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(exists(path(name)));
    EXPECT_EQ(namesIn(trash("files")).size(), 1u);
}

TEST_F(TrashTest, ALinkIsTrashedItselfAndItsTargetIsLeftAlone)
{
    ASSERT_TRUE(writeFile(path("target.png"), "T", 0444));
    ASSERT_EQ(::symlink("../target.png", path("work/link.png").c_str()), 0);
    ASSERT_TRUE(ShellDeleteFile(path("work/link.png")).ok);
    EXPECT_FALSE(exists(path("work/link.png")));
    EXPECT_EQ(readFile(path("target.png")), "T");
    EXPECT_EQ(PathAttributes(path("target.png")), kAttrNormal | kAttrReadOnly);
    fstest::Stat st{};
    EXPECT_EQ(::lstat(trash("files/link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(TrashTest, APathThroughALinkAndDotDotTrashesTheFileTheSystemReaches)
{
    ASSERT_EQ(::mkdir(path("real").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(path("real/sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real/sub", path("link").c_str()), 0);
    ASSERT_TRUE(writeFile(path("a.png"), "decoy"));
    ASSERT_TRUE(writeFile(path("real/a.png"), "meant"));
    for (const std::string name : {"a.png", "\xff.png"}) {
        if (name != "a.png") {
            ASSERT_TRUE(writeFile(path(name), "decoy"));
            ASSERT_TRUE(writeFile(path("real/" + name), "meant"));
        }
        const FileResult result = ShellDeleteFile(path("link/../" + name));
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(readFile(path(name)), "decoy") << name;
        EXPECT_FALSE(exists(path("real/" + name))) << name;
        EXPECT_EQ(readFile(trash("files/" + name)), "meant") << name;
        expectTrashed(name, modFiles::detail::encodeTrashPath(path("real/" + name)));
    }
}

TEST_F(TrashTest, DotAndDotDotAreNotTrashed)
{
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
    EXPECT_FALSE(ShellDeleteFile(path("sub/.")).ok);
    EXPECT_FALSE(ShellDeleteFile(path("sub/..")).ok);
    EXPECT_TRUE(exists(path("sub")));
}

TEST_F(TrashTest, AFileBeyondPathMaxIsTrashedOrStaysWhereItWas)
{
    const fstest::DeepFolder deep(fstest::root(m_dir), 4200);
    ASSERT_FALSE(deep.path().empty());
    ASSERT_TRUE(deep.write("a.png", "deep"));
    const FileResult result = ShellDeleteFile(deep.path() + "/a.png");
    if (result.ok) {
        EXPECT_FALSE(deep.read("a.png").has_value());
        EXPECT_EQ(readFile(trash("files/a.png")), "deep");
    } else {
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(deep.read("a.png"), "deep");
    }
}

// A record is named "<name>.trashinfo": for the longest names the name in the trash is shortened, between two
// characters and keeping the extension, while the record keeps the whole original path.
TEST_F(TrashTest, NamesUpToNameMaxAreTrashedWithTheirWholePathInTheRecord)
{
    for (const std::size_t size : {245u, 246u, 250u, 255u}) {
        const std::string name = std::string(size - 6, 'n') + "\xC3\xA9.png"; // a two-byte letter where a cut falls
        ASSERT_EQ(name.size(), size);
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(writeFile(path(name), "long"));
            const FileResult result = ShellDeleteFile(path(name));
            ASSERT_TRUE(result.ok) << size << ": " << result.message;
            EXPECT_FALSE(exists(path(name)));
        }
        const std::vector<std::string> files = namesIn(trash("files"));
        ASSERT_EQ(files.size(), 2u) << size;
        for (const std::string& file : files) {
            EXPECT_LE(file.size() + 10, 255u);
            EXPECT_EQ(QString::fromUtf8(file.c_str()).toUtf8().toStdString(), file) << "cut inside a letter";
            EXPECT_EQ(file.substr(file.size() - 4), ".png");
            EXPECT_EQ(readFile(trash("files/" + file)), "long");
            expectTrashed(file, encodeTrashPath(path(name)));
        }
        fstest::clearFolder(trash(""));
    }
}

// Delete on a bind-mounted folder: the device is that of the home trash, yet no rename crosses the mount, so
// the file goes to the trash at the top of the mount it is in.
TEST_F(TrashTest, AFileInABindMountGoesToTheTrashAtTheTopOfThatMount)
{
    ASSERT_EQ(::mkdir(path("real").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(path("bound here").c_str(), 0755), 0); // a mount point that mountinfo escapes
    ASSERT_TRUE(writeFile(path("real/a.png"), "bound"));
    const std::string own = "/.Trash-" + std::to_string(::getuid());
    const std::string problem = fstest::inMountNamespace([&]() -> std::string {
        if (::mount(path("real").c_str(), path("bound here").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "cannot bind-mount";
        const FileResult result = ShellDeleteFile(path("bound here/a.png"));
        if (!result.ok)
            return "the delete failed: " + result.message;
        if (readFile(path("bound here") + own + "/files/a.png") != "bound")
            return "not in the trash at the top of the mount";
        if (!exists(path("bound here") + own + "/info/a.png.trashinfo"))
            return "no record";
        return {};
    });
    if (problem.rfind("skip:", 0) == 0)
        GTEST_SKIP() << problem;
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(exists(path("real/a.png")));
    EXPECT_EQ(readFile(path("real") + own + "/files/a.png"), "bound");
    EXPECT_TRUE(namesIn(trash("files")).empty());
}

// Delete on a file system that cannot take a trash folder says why and which trash it tried, and the file
// stays where it was.
struct UnusableMount
{
    const char* name;
    const char* options; // of the tmpfs
    bool readOnly; // remounted read-only once the file is on it
    FailureCause cause;
    const char* why;
};

class TrashUnusableMountTest : public TrashTest, public ::testing::WithParamInterface<UnusableMount>
{ };

TEST_P(TrashUnusableMountTest, SaysWhyAndWhichTrashWasTried)
{
    const UnusableMount& c = GetParam();
    ASSERT_EQ(::mkdir(path("mount").c_str(), 0755), 0);
    const std::string tried = path("mount") + "/.Trash-" + std::to_string(::getuid());
    const std::string problem = fstest::inMountNamespace([&]() -> std::string {
        // Two inodes at most when full: the root folder and the file, so no trash folder can be made.
        if (::mount("tmpfs", path("mount").c_str(), "tmpfs", 0, c.options) != 0)
            return "cannot mount a tmpfs";
        if (!writeFile(path("mount/a.png"), "kept"))
            return "cannot write the file";
        if (c.readOnly && ::mount("tmpfs", path("mount").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, c.options) != 0)
            return "cannot remount read-only";
        const FileResult result = ShellDeleteFile(path("mount/a.png"));
        if (result.ok)
            return "the delete succeeded";
        if (result.cause != c.cause)
            return "cause " + std::to_string(static_cast<int>(result.cause)) + ": " + result.message;
        const std::string expected = "no usable trash folder: \"" + tried + "\" cannot be made: " + c.why;
        if (result.message.find(expected) == std::string::npos)
            return "message: " + result.message;
        if (readFile(path("mount/a.png")) != "kept")
            return "the file is gone";
        return {};
    });
    if (problem.rfind("skip:", 0) == 0)
        GTEST_SKIP() << problem;
    EXPECT_EQ(problem, "");
}

INSTANTIATE_TEST_SUITE_P(Table, TrashUnusableMountTest,
    ::testing::Values(UnusableMount{"ReadOnly", "size=64k", true, FailureCause::ReadOnly, "Read-only file system"},
        UnusableMount{"Full", "size=64k,nr_inodes=2", false, FailureCause::NoSpace, "No space left on device"}),
    [](const ::testing::TestParamInfo<UnusableMount>& info) { return std::string(info.param.name); });

// The shared trash at the top of another file system is used only when it is a real folder with the sticky
// bit and the user's own folder in it is the user's; otherwise the file goes to the user's own .Trash-$uid.
struct SharedTrashCase
{
    const char* name;
    // How .Trash at the top is made: "none", "sticky", "plain" (no sticky bit), "link" (a link to a sticky
    // folder), "foreign" (sticky, but the user's folder in it belongs to someone else).
    const char* shared;
    bool usesShared;
};

class SharedTrashTest : public TrashTest, public ::testing::WithParamInterface<SharedTrashCase>
{ };

TEST_P(SharedTrashTest, TheSharedTrashAtTheTopIsUsedOnlyWhenItIsSafe)
{
    const SharedTrashCase& c = GetParam();
    ASSERT_EQ(::mkdir(path("fs").c_str(), 0755), 0);
    const std::string uid = std::to_string(::getuid());
    const std::string top = path("fs");
    const std::string kind = c.shared;
    const std::string problem = fstest::inMountNamespace([&]() -> std::string {
        if (std::string mounted = fstest::mountTmpfs(top, "1m"); !mounted.empty())
            return "skip: " + mounted;
        if (!writeFile(top + "/a.png", "other fs"))
            return "cannot write the file";
        const std::string shared = top + "/.Trash";
        if (kind == "sticky" || kind == "foreign") {
            if (::mkdir(shared.c_str(), 0777) != 0 || ::chmod(shared.c_str(), 01777) != 0)
                return "cannot make .Trash";
        } else if (kind == "plain") {
            if (::mkdir(shared.c_str(), 0777) != 0 || ::chmod(shared.c_str(), 0777) != 0)
                return "cannot make .Trash";
        } else if (kind == "link") {
            const std::string real = top + "/sticky";
            if (::mkdir(real.c_str(), 0777) != 0 || ::chmod(real.c_str(), 01777) != 0
                || ::symlink("sticky", shared.c_str()) != 0)
                return "cannot make the link";
        }
        if (kind == "foreign") {
            if (::getuid() != 0)
                return "skip: only root can give a folder to someone else";
            const std::string theirs = shared + "/" + uid;
            if (::mkdir(theirs.c_str(), 0700) != 0 || ::chown(theirs.c_str(), 4242, 4242) != 0)
                return "cannot make the foreign folder";
        }
        const FileResult result = ShellDeleteFile(top + "/a.png");
        if (!result.ok)
            return "the delete failed: " + result.message;
        const std::string expected = c.usesShared ? top + "/.Trash/" + uid : top + "/.Trash-" + uid;
        const std::string other = c.usesShared ? top + "/.Trash-" + uid : shared + "/" + uid;
        if (readFile(expected + "/files/a.png") != "other fs")
            return "not in " + expected;
        if (!exists(expected + "/info/a.png.trashinfo"))
            return "no record in " + expected;
        if (exists(other + "/files/a.png"))
            return "also in " + other;
        return {};
    });
    if (problem.rfind("skip:", 0) == 0)
        GTEST_SKIP() << problem;
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(namesIn(trash("files")).empty());
}

INSTANTIATE_TEST_SUITE_P(Trash, SharedTrashTest,
    ::testing::Values(SharedTrashCase{"NoSharedTrash", "none", false},
        SharedTrashCase{"StickySharedTrash", "sticky", true}, SharedTrashCase{"WithoutStickyBit", "plain", false},
        SharedTrashCase{"ALinkToAStickyFolder", "link", false},
        SharedTrashCase{"TheUsersFolderIsSomeoneElses", "foreign", false}),
    [](const ::testing::TestParamInfo<SharedTrashCase>& info) { return std::string(info.param.name); });

struct Reservation
{
    const char* name;
    bool makerEnded;
    bool old;
    bool linked; // the record had been linked to its listed name
    bool fileMoved; // the file had reached files/
    bool reservationRemoved;
    bool recordKept;
};

class TrashReservationTest : public TrashTest, public ::testing::WithParamInterface<Reservation>
{ };

// What a move killed half-way leaves, as the next move into the same trash finds it.
TEST_P(TrashReservationTest, TheNextMoveRemovesWhatAKilledMoveLeft)
{
    const Reservation& c = GetParam();
    for (const char* folder : {"data", "data/Trash", "data/Trash/files", "data/Trash/info"})
        ASSERT_EQ(::mkdir(path(folder).c_str(), 0700), 0);
    const std::string reservation
        = trash("info/" + fstest::temporaryOf(c.makerEnded ? fstest::endedProcess() : ::getppid(), ".part"));
    ASSERT_TRUE(writeFile(reservation, "[Trash Info]\nPath=/x/old.png\nDeletionDate=2020-01-01T00:00:00\n"));
    if (c.linked) {
        ASSERT_EQ(::link(reservation.c_str(), trash("info/old.png.trashinfo").c_str()), 0);
    }
    if (c.fileMoved) {
        ASSERT_TRUE(writeFile(trash("files/old.png"), "old"));
    }
    if (c.old) {
        ASSERT_TRUE(fstest::age(reservation, 120));
    }

    ASSERT_TRUE(writeFile(path("new.png"), "new"));
    ASSERT_TRUE(ShellDeleteFile(path("new.png")).ok);
    expectTrashed("new.png", path("new.png"));
    EXPECT_EQ(exists(reservation), !c.reservationRemoved);
    EXPECT_EQ(exists(trash("info/old.png.trashinfo")), c.linked && c.recordKept);
    EXPECT_EQ(exists(trash("files/old.png")), c.fileMoved);
    // Nothing of the move itself is left behind.
    for (const std::string& name : namesIn(trash("info")))
        EXPECT_TRUE(name == "new.png.trashinfo" || name == "old.png.trashinfo" || trash("info/" + name) == reservation)
            << name;
}

INSTANTIATE_TEST_SUITE_P(Trash, TrashReservationTest,
    ::testing::Values(Reservation{"KilledBeforeTheFileMoved", true, true, true, false, true, false},
        Reservation{"KilledAfterTheFileMoved", true, true, true, true, true, true},
        Reservation{"KilledBeforeTheRecordWasListed", true, true, false, false, true, false},
        Reservation{"MakerStillRuns", false, true, true, false, false, true},
        Reservation{"KilledAMomentAgo", true, false, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrashTest, PathsAreSafelyEncodedInTheInfoFile)
{
    EXPECT_EQ(modFiles::detail::encodeTrashPath("/a b/%/\xff\n.png"), "/a%20b/%25/%FF%0A.png");
}

} // namespace
