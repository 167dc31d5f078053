#include "support/TempFolder.h"

#include "support/FixturePaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int makeWritable(const char* path, const struct stat* st, int type, FTW*)
{
    if (type == FTW_D || type == FTW_DNR)
        chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

int removeOne(const char* path, const struct stat*, int type, FTW*)
{
    if (type == FTW_DP || type == FTW_D || type == FTW_DNR)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

std::string tempRoot()
{
    const char* fromEnv = std::getenv("TMPDIR");
    std::string root = fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : "/tmp";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

} // namespace

TempFolder::TempFolder()
{
    std::string pattern = tempRoot() + "/quillon-test-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TempFolder::~TempFolder()
{
    if (m_path.empty())
        return;
    nftw(m_path.c_str(), makeWritable, 32, FTW_PHYS);
    nftw(m_path.c_str(), removeOne, 32, FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::filePath(std::string_view relative) const
{
    return m_path + "/" + std::string(relative);
}

std::string TempFolder::write(std::string_view relative, std::string_view bytes) const
{
    const std::string full = filePath(relative);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
    std::ofstream file(full, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string TempFolder::mkdir(std::string_view relative) const
{
    const std::string full = filePath(relative);
    std::error_code ignored;
    std::filesystem::create_directories(full, ignored);
    return full;
}

bool TempFolder::exists(std::string_view relative) const
{
    std::error_code ignored;
    return std::filesystem::exists(filePath(relative), ignored);
}

std::string testPath(const TempFolder& dir, std::string_view relative)
{
    return dir.filePath(relative);
}

void emptyTestTrash() { }

bool moveOver(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string readFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string fixtureFile(std::string_view relative)
{
    const char* fromEnv = std::getenv("QUILLON_FIXTURES");
    const std::string root = fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : QUILLON_FIXTURES_DIR;
    return root + "/" + std::string(relative);
}
