// Reading a file's bytes: what is found at a path, its identity whatever the outcome, and how much is read.
#include "FsTestHelpers.h"

#include "files/modFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace modFiles;
using fstest::writeFile;

namespace {

using Status = FileBytes::Status;

constexpr std::uint8_t kHead[4] = {0x89, 'P', 'N', 'G'};

// What stat says the path reaches, links followed.
FileIdentity statIdentity(const std::string& path)
{
    fstest::Stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

class ReadFileBytesTest : public testing::Test
{
protected:
    [[nodiscard]] std::string root() const { return fstest::root(m_dir); }
    [[nodiscard]] std::string path(const std::string& name) const { return root() + "/" + name; }

private:
    TempDir m_dir;
};

TEST_F(ReadFileBytesTest, WhatIsFoundAndHowMuchIsRead)
{
    const std::string png = std::string("\x89PNG", 4) + "and the rest";
    ASSERT_TRUE(writeFile(path("a.png"), png));
    ASSERT_TRUE(writeFile(path("text.png"), "a text file, and long"));
    ASSERT_TRUE(writeFile(path("short.png"), "\x89P"));
    ASSERT_TRUE(writeFile(path("empty.png"), ""));
    // Larger than what is read in one call: the head is read first there.
    const std::string largePng = std::string("\x89PNG", 4) + std::string(std::size_t{3} << 20, 'x');
    const std::string largeText(std::size_t{3} << 20, 'y');
    ASSERT_TRUE(writeFile(path("large.png"), largePng));
    ASSERT_TRUE(writeFile(path("large-text.png"), largeText));
    ASSERT_EQ(::mkdir(path("folder.png").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("a.png", path("link.png").c_str()), 0);
    ASSERT_EQ(::symlink("missing.png", path("dangling.png").c_str()), 0);
    struct Case
    {
        std::string name;
        std::uint64_t maxBytes;
        bool withHead;
        Status status;
        std::string bytes; // when read
        bool identified;
    };
    const std::vector<Case> cases = {
        {"a.png", 1000, true, Status::Read, png, true},
        {"a.png", 1000, false, Status::Read, png, true},
        {"link.png", 1000, true, Status::Read, png, true},
        {"text.png", 1000, true, Status::Read, "a te", true}, // another kind: its head only
        {"text.png", 1000, false, Status::Read, "a text file, and long", true},
        {"short.png", 1000, true, Status::Read, "\x89P", true},
        {"empty.png", 1000, true, Status::Read, "", true},
        {"large.png", largePng.size(), true, Status::Read, largePng, true},
        {"large-text.png", largeText.size(), true, Status::Read, "yyyy", true},
        {"large-text.png", largeText.size(), false, Status::Read, largeText, true},
        {"a.png", png.size(), true, Status::Read, png, true},
        {"a.png", png.size() - 1, true, Status::TooLarge, "", true},
        {"folder.png", 1000, true, Status::CannotOpen, "", true},
        {"pipe.png", 1000, true, Status::CannotOpen, "", true}, // at once, with no writer
        {"missing.png", 1000, true, Status::Missing, "", false},
        {"dangling.png", 1000, true, Status::Missing, "", false},
        {"", 1000, true, Status::Missing, "", false},
    };
    // Each case read afresh and into the buffer the case before left (larger, smaller, or none at all), as a
    // decoder reads file after file: nothing of the file before may show through.
    FileBytes reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.withHead ? " with head" : "") + " max " + std::to_string(c.maxBytes));
        const std::string full = c.name.empty() ? std::string() : path(c.name);
        const std::span<const std::uint8_t> head = c.withHead ? std::span(kHead) : std::span<const std::uint8_t>();
        const FileBytes fresh = ReadFileBytes(full, c.maxBytes, head);
        ReadFileBytesInto(reused, full, c.maxBytes, head);
        for (const FileBytes* file : {&fresh, static_cast<const FileBytes*>(&reused)}) {
            EXPECT_EQ(file->status, c.status);
            EXPECT_EQ(file->identity.has_value(), c.identified);
            EXPECT_EQ(file->stamp.has_value(), c.status == Status::Read || c.status == Status::TooLarge);
            if (c.identified) {
                EXPECT_EQ(file->identity, statIdentity(full)); // of what the link reaches
            }
            if (c.status == Status::Read) {
                EXPECT_EQ(std::vector(file->bytes().begin(), file->bytes().end()), bytesOf(c.bytes));
            } else {
                EXPECT_EQ(file->size, 0u);
            }
        }
    }
}

TEST_F(ReadFileBytesTest, UnreadableFileCannotBeOpened)
{
    if (fstest::isRoot())
        GTEST_SKIP() << "root reads every file";
    ASSERT_TRUE(writeFile(path("locked.png"), "\x89PNG", 0));
    const FileBytes file = ReadFileBytes(path("locked.png"), 1000, kHead);
    EXPECT_EQ(file.status, Status::CannotOpen);
    EXPECT_TRUE(file.identity.has_value());
}

TEST_F(ReadFileBytesTest, PathPastPathMaxIsReached)
{
    const fstest::DeepFolder deep(root(), PATH_MAX + 300);
    ASSERT_FALSE(deep.path().empty());
    ASSERT_TRUE(deep.write("a.png", "\x89PNG deep"));
    const FileBytes file = ReadFileBytes(deep.path() + "/a.png", 1000, kHead);
    EXPECT_EQ(file.status, Status::Read);
    EXPECT_EQ(std::vector(file.bytes().begin(), file.bytes().end()), bytesOf("\x89PNG deep"));
    EXPECT_TRUE(file.identity.has_value());
    EXPECT_EQ(ReadFileBytes(deep.path() + "/none.png", 1000, kHead).status, Status::Missing);
}

} // namespace
