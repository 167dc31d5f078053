// A failed copy, rename or delete says why, as a cause the report can name.
#include "files/modFiles.h"

#include "FsTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace modFiles;
using fstest::writeFile;

namespace {

struct CauseCase
{
    const char* name;
    bool mounts; // needs a mount namespace of its own
    // Prepares the folder (root, with "out/" in it) and makes the failing request.
    std::function<FileResult(const std::string& root)> request;
    FailureCause cause;
};

class FailureCauseTest : public ::testing::TestWithParam<CauseCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(::mkdir((root() + "/out").c_str(), 0755), 0);
        ASSERT_TRUE(writeFile(root() + "/a.png", "picture"));
    }
    void TearDown() override { fstest::clearFolder(root()); }
    std::string root() const { return fstest::root(m_dir); }

    TempDir m_dir;
};

// What request gave, as a text a test can print; empty when it failed with cause and a message.
std::string checkFailure(const FileResult& result, FailureCause cause)
{
    if (result.ok)
        return "the request succeeded";
    if (result.message.empty())
        return "no message";
    if (result.cause != cause)
        return "cause " + std::to_string(static_cast<int>(result.cause)) + " instead of "
            + std::to_string(static_cast<int>(cause)) + ": " + result.message;
    return {};
}

TEST_P(FailureCauseTest, IsToldWithTheFailure)
{
    const CauseCase& c = GetParam();
    std::string problem;
    if (c.mounts) {
        problem = fstest::inMountNamespace([&] { return checkFailure(c.request(root()), c.cause); });
        if (problem.rfind("skip:", 0) == 0)
            GTEST_SKIP() << problem;
    } else {
        problem = checkFailure(c.request(root()), c.cause);
    }
    EXPECT_EQ(problem, "");
    EXPECT_STRNE(causeText(c.cause), "");
}

INSTANTIATE_TEST_SUITE_P(Table, FailureCauseTest,
    ::testing::Values(
        CauseCase{"CopyOntoItself", false,
            [](const std::string& root) { return ShellCopyFile(root + "/a.png", root, true); }, FailureCause::SameFile},
        CauseCase{"CopyOntoAHardLinkOfItself", false,
            [](const std::string& root) {
                (void)::link((root + "/a.png").c_str(), (root + "/out/a.png").c_str());
                return ShellCopyFile(root + "/a.png", root + "/out", true);
            },
            FailureCause::SameFile},
        CauseCase{"CopyOfAMissingFile", false,
            [](const std::string& root) { return ShellCopyFile(root + "/gone.png", root + "/out", true); },
            FailureCause::Missing},
        CauseCase{"RenameOntoATakenName", false,
            [](const std::string& root) {
                (void)writeFile(root + "/b.png", "other");
                return ShellRenameFile(root + "/a.png", "b.png");
            },
            FailureCause::Exists},
        CauseCase{"RenameToANameTooLong", false,
            [](const std::string& root) { return ShellRenameFile(root + "/a.png", std::string(256, 'n') + ".png"); },
            FailureCause::NameTooLong},
        CauseCase{"CopyOntoAFullDisk", true,
            [](const std::string& root) {
                if (!fstest::mountTmpfs(root + "/out", "64k").empty())
                    return FileResult{};
                (void)writeFile(root + "/big.png", std::string(512 * 1024, 'x'));
                return ShellCopyFile(root + "/big.png", root + "/out", true);
            },
            FailureCause::NoSpace},
        CauseCase{"CopyOntoAReadOnlyFileSystem", true,
            [](const std::string& root) {
                if (!fstest::mountTmpfs(root + "/out", "1m", MS_RDONLY).empty())
                    return FileResult{};
                return ShellCopyFile(root + "/a.png", root + "/out", true);
            },
            FailureCause::ReadOnly},
        CauseCase{"RenameOntoAnotherFileSystem", true,
            [](const std::string& root) {
                if (!fstest::mountTmpfs(root + "/out", "1m").empty())
                    return FileResult{};
                return ShellFileOperation(FileOperation::Rename, root + "/a.png", root + "/out/a.png", false, false);
            },
            FailureCause::OtherFileSystem}),
    [](const ::testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

} // namespace
