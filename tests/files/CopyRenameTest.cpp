#include "files/modFiles.h"

#include "FsTestHelpers.h"
#include "support/ScriptedReplaceQuestion.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

using namespace modFiles;
using fstest::namesIn;
using fstest::readFile;
using fstest::writeFile;

namespace {

class OperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(::mkdir(out().c_str(), 0755), 0);
    }
    void TearDown() override { fstest::clearFolder(fstest::root(m_dir)); }

    std::string path(const std::string& relative) const { return fstest::root(m_dir) + "/" + relative; }
    std::string out() const { return path("out"); }

    TempDir m_dir;
};

// --- Copy ---

// A copy killed half-way leaves its hidden temporary; the next copy into the folder sends it to the trash
// (a name can be mistaken: nothing goes away for good), and only it: our exact names, of a process that has
// ended, whatever their age, and files of ours alone.
TEST_F(OperationsTest, ACopyTrashesTheTemporariesThatKilledCopiesLeft)
{
    const pid_t ended = fstest::endedProcess();
    struct Left
    {
        std::string name;
        bool old;
        bool removed;
        bool secondName = false; // another name shares the file
    };
    std::string unchecked = fstest::temporaryOf(ended, ".part");
    unchecked[unchecked.size() - 6] = unchecked[unchecked.size() - 6] == '0' ? '1' : '0';
    const std::vector<Left> left{
        {fstest::temporaryOf(ended, ".part"), true, true},
        {fstest::temporaryOf(::getppid(), ".part", 7), true, false}, // its process still runs
        {fstest::temporaryOf(ended, ".part", 0xff), false, true}, // a moment ago, yet its maker has ended
        {fstest::temporaryOf(ended, ".rename", 8), true, false}, // a file under a private name, on its way
        {".quillon-notes.part", true, false}, // the user's own
        {".quillon-" + std::to_string(ended) + "-anything.part", true, false},
        {unchecked, true, false}, // the form of ours, yet its check does not hold
        {fstest::temporaryOf(ended, ".part", 9), true, false, true},
    };
    for (const Left& item : left) {
        ASSERT_TRUE(writeFile(out() + "/" + item.name, "left"));
        if (item.old) {
            ASSERT_TRUE(fstest::age(out() + "/" + item.name, 120));
        }
        if (item.secondName) {
            ASSERT_EQ(::link((out() + "/" + item.name).c_str(), path("second").c_str()), 0);
        }
    }
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    ASSERT_EQ(::mkdir(path("data").c_str(), 0700), 0);
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("data")));
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    const FileResult copied = ShellCopyFile(path("a.png"), out(), false);
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_TRUE(copied.ok) << copied.message;
    for (const Left& item : left) {
        EXPECT_EQ(fstest::exists(out() + "/" + item.name), !item.removed) << item.name;
        EXPECT_EQ(readFile(path("data/Trash/files/" + item.name)),
            item.removed ? std::optional<std::string>("left") : std::nullopt)
            << item.name;
    }
    EXPECT_EQ(readFile(out() + "/a.png"), "A");
}

TEST_F(OperationsTest, CopyIntoAFolderKeepsContentModificationTimeAndPermissions)
{
    const std::string source = path("a.png");
    ASSERT_TRUE(writeFile(source, "picture bytes", 0640));
    ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
    const timespec times[2] = {{1000000000, 0}, {1000000123, 456000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

    const FileResult result = ShellCopyFile(source, out(), false);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(readFile(out() + "/a.png"), "picture bytes");
    EXPECT_EQ(readFile(source), "picture bytes");
    fstest::Stat st{};
    ASSERT_EQ(::stat((out() + "/a.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000123);
    EXPECT_EQ(st.st_mtim.tv_nsec, 456000000);
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"a.png"});
}

TEST_F(OperationsTest, CopyToAFilePathUsesThatName)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    ASSERT_TRUE(ShellCopyFile(path("a.png"), out() + "/b.png", false).ok);
    EXPECT_EQ(readFile(out() + "/b.png"), "A");
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"b.png"});
}

enum class Asker
{
    None,
    Yes,
    No
};

struct ReplaceCase
{
    const char* label;
    bool overwrite;
    Asker asker;
    bool replaced;
    bool asked;
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << c.label;
}

class CopyOntoExistingTest : public OperationsTest, public ::testing::WithParamInterface<ReplaceCase>
{ };

TEST_P(CopyOntoExistingTest, ReplacesOnlyWhenAllowed)
{
    const ReplaceCase& c = GetParam();
    ASSERT_TRUE(writeFile(path("a.png"), "new"));
    ASSERT_TRUE(writeFile(out() + "/a.png", "old"));
    std::unique_ptr<ScriptedReplaceQuestion> question;
    if (c.asker != Asker::None)
        question = std::make_unique<ScriptedReplaceQuestion>(c.asker == Asker::Yes);

    const FileResult result = ShellCopyFile(path("a.png"), out(), c.overwrite, question.get());
    EXPECT_EQ(result.ok, c.replaced) << result.message;
    EXPECT_EQ(result.message.empty(), c.replaced);
    EXPECT_EQ(readFile(out() + "/a.png"), c.replaced ? "new" : "old");
    EXPECT_EQ(readFile(path("a.png")), "new");
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"a.png"});
    if (question) {
        ASSERT_EQ(question->asked().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(question->asked()[0].first, path("a.png"));
            EXPECT_EQ(question->asked()[0].second, out() + "/a.png");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Copy, CopyOntoExistingTest,
    ::testing::Values(ReplaceCase{"OverwriteWithoutQuestion", true, Asker::None, true, false},
        ReplaceCase{"OverwriteNeverAsks", true, Asker::No, true, false},
        ReplaceCase{"AskedYes", false, Asker::Yes, true, true}, ReplaceCase{"AskedNo", false, Asker::No, false, true},
        ReplaceCase{"NobodyToAsk", false, Asker::None, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OperationsTest, AskingCopyIntoAnEmptyPlaceAsksNothing)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    ScriptedReplaceQuestion question(false);
    EXPECT_TRUE(ShellCopyFile(path("a.png"), out(), false, &question).ok);
    EXPECT_TRUE(question.asked().empty());
    EXPECT_EQ(readFile(out() + "/a.png"), "A");
}

TEST_F(OperationsTest, CopyRefusals)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    ASSERT_EQ(::mkdir(path("folder.png").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((out() + "/a.png").c_str(), 0755), 0);
    struct Case
    {
        std::string source;
        std::string destination;
    };
    const std::vector<Case> cases = {
        {path("a.png"), path("a.png")}, // the same path
        {path("a.png"), fstest::root(m_dir)}, // into its own folder: the same file
        {path("missing.png"), out() + "/m.png"},
        {path("folder.png"), out() + "/f.png"},
        {path("pipe.png"), out() + "/p.png"}, // must not block on the FIFO either
        {path("a.png"), path("nowhere/")},
        {path("a.png"), path("nowhere/x.png")},
        {path("a.png"), out()}, // a folder named a.png is in the way
        {"", ""},
        {path("a.png"), ""},
    };
    for (const Case& c : cases) {
        const FileResult result = ShellCopyFile(c.source, c.destination, true);
        EXPECT_FALSE(result.ok) << c.source << " -> " << c.destination;
        EXPECT_FALSE(result.message.empty());
    }
    EXPECT_EQ(readFile(path("a.png")), "A");
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"a.png"});
    EXPECT_EQ(namesIn(fstest::root(m_dir)), (std::vector<std::string>{"a.png", "folder.png", "out", "pipe.png"}));
}

// Copies in a child process whose files may not grow past limit bytes; returns the child's exit code:
// 0 when the copy failed with a message, 1 when it claimed success, 2 when the message was empty.
int copyUnderSizeLimit(const std::string& source, const std::string& destination, rlim_t limit)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0)
            ::_exit(3);
        const FileResult result = ShellCopyFile(source, destination, true);
        ::_exit(result.ok ? 1 : (result.message.empty() ? 2 : 0));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(OperationsTest, ACopyThatFailsHalfWayLeavesTheTargetAndNoTemporaryFile)
{
    const std::string big(3 << 20, 'b');
    ASSERT_TRUE(writeFile(path("a.png"), big));
    ASSERT_TRUE(writeFile(out() + "/a.png", "old target"));

    EXPECT_EQ(copyUnderSizeLimit(path("a.png"), out(), 1 << 20), 0);
    EXPECT_EQ(readFile(out() + "/a.png"), "old target");
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"a.png"});

    // The same without a target: nothing at all is left.
    ASSERT_EQ(::unlink((out() + "/a.png").c_str()), 0);
    EXPECT_EQ(copyUnderSizeLimit(path("a.png"), out(), 1 << 20), 0);
    EXPECT_TRUE(namesIn(out()).empty());

    // Under a limit the file fits in, the copy goes through.
    EXPECT_EQ(copyUnderSizeLimit(path("a.png"), out(), 8 << 20), 1);
    EXPECT_EQ(readFile(out() + "/a.png"), big);
}

TEST_F(OperationsTest, ACopyIntoAFolderThatCannotBeWrittenFails)
{
    if (fstest::isRoot())
        GTEST_SKIP() << "root writes into any folder; the size-limit test covers the failing write";
    ASSERT_TRUE(writeFile(path("a.png"), "new"));
    ASSERT_TRUE(writeFile(out() + "/a.png", "old"));
    ASSERT_EQ(::chmod(out().c_str(), 0555), 0);
    const FileResult result = ShellCopyFile(path("a.png"), out(), true);
    ::chmod(out().c_str(), 0755);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(readFile(out() + "/a.png"), "old");
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"a.png"});
}

TEST_F(OperationsTest, CopyAndRenameReachAnyName)
{
    for (const std::string& name : std::vector<std::string>{"\xff\xfe tex.png", "with space 'single' \"double\".png",
             "new\nline.png", std::string(250, 'n') + ".png"}) {
        ASSERT_TRUE(writeFile(path(name), name));
        const FileResult copied = ShellCopyFile(path(name), out(), false);
        EXPECT_TRUE(copied.ok) << copied.message;
        EXPECT_EQ(readFile(out() + "/" + name), name);
        std::string renamed = name;
        renamed[0] = 'r';
        const FileResult result = ShellRenameFile(out() + "/" + name, renamed);
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_EQ(readFile(out() + "/" + renamed), name);
        EXPECT_FALSE(fstest::exists(out() + "/" + name));
    }
    EXPECT_EQ(namesIn(out()).size(), 4u);
}

TEST_F(OperationsTest, CopyAndRenameWorkPastPathMax)
{
    const fstest::DeepFolder deep(fstest::root(m_dir), 4200);
    ASSERT_FALSE(deep.path().empty());
    ASSERT_TRUE(deep.write("a.png", "\x89PNG deep"));
    ASSERT_EQ(::mkdirat(deep.fd(), "out", 0755), 0);

    const FileResult copied = ShellCopyFile(deep.path() + "/a.png", deep.path() + "/out", false);
    ASSERT_TRUE(copied.ok) << copied.message;
    EXPECT_EQ(deep.read("out/a.png"), "\x89PNG deep");
    const FileResult renamed = ShellRenameFile(deep.path() + "/out/a.png", "b.png");
    ASSERT_TRUE(renamed.ok) << renamed.message;
    EXPECT_EQ(deep.read("out/b.png"), "\x89PNG deep");
    EXPECT_FALSE(deep.read("out/a.png").has_value());
    EXPECT_TRUE(IsPngFile(deep.path() + "/out/b.png"));
}

// --- Rename ---

TEST_F(OperationsTest, RenameGivesTheFileItsNewName)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    ASSERT_TRUE(ShellRenameFile(path("a.png"), "b.png").ok);
    EXPECT_EQ(readFile(path("b.png")), "A");
    EXPECT_FALSE(fstest::exists(path("a.png")));
}

TEST_F(OperationsTest, RenameOntoAnExistingNameFailsAndKeepsBothFiles)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    ASSERT_TRUE(writeFile(path("b.png"), "B"));
    const FileResult result = ShellRenameFile(path("a.png"), "b.png");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(readFile(path("a.png")), "A");
    EXPECT_EQ(readFile(path("b.png")), "B");

    // Nor through the operation itself, whatever its flags say.
    EXPECT_FALSE(ShellFileOperation(FileOperation::Rename, path("a.png"), path("b.png"), false, false).ok);
    EXPECT_EQ(readFile(path("b.png")), "B");
}

TEST_F(OperationsTest, RenameToTheSameNameFailsWithoutTouchingTheFile)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    fstest::Stat before{};
    ASSERT_EQ(::stat(path("a.png").c_str(), &before), 0);
    const FileResult result = ShellRenameFile(path("a.png"), "a.png");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    fstest::Stat after{};
    ASSERT_EQ(::stat(path("a.png").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(readFile(path("a.png")), "A");
}

TEST_F(OperationsTest, ALetterCaseChangeOnlyIsCarriedOut)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    const FileResult result = ShellRenameFile(path("a.png"), "A.PNG");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(namesIn(fstest::root(m_dir)), (std::vector<std::string>{"A.PNG", "out"}));
    EXPECT_EQ(readFile(path("A.PNG")), "A");
}

TEST_F(OperationsTest, RenameRefusesNamesThatLeaveTheFolderOrAreNoNames)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    for (const std::string& name :
        std::vector<std::string>{"", ".", "..", "out/a.png", "../a.png", std::string("a\0b", 3)}) {
        EXPECT_FALSE(ShellRenameFile(path("a.png"), name).ok) << name;
    }
    EXPECT_FALSE(ShellRenameFile(path("missing.png"), "b.png").ok);
    EXPECT_EQ(namesIn(fstest::root(m_dir)), (std::vector<std::string>{"a.png", "out"}));
    EXPECT_TRUE(namesIn(out()).empty());
}

TEST_F(OperationsTest, RenameOfABareNameStaysInTheCurrentFolder)
{
    ASSERT_TRUE(writeFile(path("a.png"), "A"));
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(::chdir(fstest::root(m_dir).c_str()), 0);
    const FileResult result = ShellRenameFile("a.png", "b.png");
    EXPECT_EQ(::chdir(previous), 0);
    std::free(previous);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(readFile(path("b.png")), "A");
}

// --- Attributes ---

TEST_F(OperationsTest, RemoveAttributesClearsReadOnly)
{
    ASSERT_TRUE(writeFile(path("ro.png"), "R", 0444));
    ASSERT_TRUE(RemoveAttributes(path("ro.png"), kClearBeforeDelete).ok);
    EXPECT_EQ(PathAttributes(path("ro.png")), kAttrNormal);
    fstest::Stat st{};
    ASSERT_EQ(::stat(path("ro.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // Bits that have nothing to clear change nothing, and a missing path fails.
    ASSERT_EQ(::chmod(path("ro.png").c_str(), 0444), 0);
    EXPECT_TRUE(RemoveAttributes(path("ro.png"), kAttrHidden | kAttrSystem).ok);
    EXPECT_EQ(PathAttributes(path("ro.png")), kAttrNormal | kAttrReadOnly);
    const FileResult missing = RemoveAttributes(path("missing.png"), kClearBeforeDelete);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.message.empty());
}

TEST_F(OperationsTest, RemoveAttributesLeavesTheTargetOfALinkAlone)
{
    ASSERT_TRUE(writeFile(path("ro.png"), "R", 0444));
    ASSERT_EQ(::symlink("ro.png", path("link.png").c_str()), 0);
    EXPECT_TRUE(RemoveAttributes(path("link.png"), kClearBeforeDelete).ok);
    EXPECT_EQ(PathAttributes(path("ro.png")), kAttrNormal | kAttrReadOnly);
}

// --- PNG signature ---

struct SignatureCase
{
    const char* label;
    std::string bytes;
    bool png;
};

void PrintTo(const SignatureCase& c, std::ostream* os)
{
    *os << c.label;
}

class IsPngFileTest : public OperationsTest, public ::testing::WithParamInterface<SignatureCase>
{ };

TEST_P(IsPngFileTest, ReadsTheFirstFourBytes)
{
    ASSERT_TRUE(writeFile(path("t.png"), GetParam().bytes));
    EXPECT_EQ(IsPngFile(path("t.png")), GetParam().png);
}

INSTANTIATE_TEST_SUITE_P(Signature, IsPngFileTest,
    ::testing::Values(SignatureCase{"Empty", "", false}, SignatureCase{"ThreeBytes", "\x89PN", false},
        SignatureCase{"FourBytes", "\x89PNG", true},
        SignatureCase{"FullSignature", "\x89PNG\r\n\x1a\n rest of the file", true},
        SignatureCase{"SignatureThenAnything", std::string("\x89PNG\0\0\xff", 7), true},
        SignatureCase{"Jpeg", "\xff\xd8\xff\xe0\0\x10JFIF", false}, SignatureCase{"LowerCase", "\x89png", false},
        SignatureCase{"Text", "PNG file", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OperationsTest, IsPngFileIsFalseForWhatIsNoFile)
{
    ASSERT_EQ(::mkdir(path("folder.png").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0644), 0);
    ASSERT_TRUE(writeFile(path("real.png"), "\x89PNG"));
    ASSERT_EQ(::symlink("real.png", path("link.png").c_str()), 0);
    EXPECT_FALSE(IsPngFile(path("missing.png")));
    EXPECT_FALSE(IsPngFile(path("folder.png")));
    EXPECT_FALSE(IsPngFile(path("pipe.png"))); // and returns at once instead of waiting for a writer
    EXPECT_FALSE(IsPngFile(""));
    EXPECT_TRUE(IsPngFile(path("link.png")));
}

TEST_F(OperationsTest, IsPngFileIsFalseForAFileThatCannotBeRead)
{
    if (fstest::isRoot())
        GTEST_SKIP() << "root reads any file; the missing-file and folder cases cover the failed open";
    ASSERT_TRUE(writeFile(path("locked.png"), "\x89PNG", 0000));
    EXPECT_FALSE(IsPngFile(path("locked.png")));
}

} // namespace
