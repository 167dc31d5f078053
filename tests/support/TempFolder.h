#pragma once

#include <string>
#include <string_view>

// A fresh folder for one test, removed with everything in it when the test ends. Paths are native bytes.
class TempFolder final
{
public:
    // Under $TMPDIR, or /tmp without it.
    TempFolder();
    // Removes the folder byte by byte: names that are not valid UTF-8 and folders made read-only by a test
    // go too.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] bool isValid() const { return !m_path.empty(); }
    // The folder's path, without a trailing separator.
    [[nodiscard]] const std::string& path() const { return m_path; }
    // path() + "/" + relative.
    [[nodiscard]] std::string filePath(std::string_view relative) const;

    // Writes bytes to relative (creating parent folders); returns the full path.
    std::string write(std::string_view relative, std::string_view bytes) const;
    std::string mkdir(std::string_view relative) const;
    [[nodiscard]] bool exists(std::string_view relative) const;

private:
    std::string m_path;
};

// Where relative lies under the test folder dir. The tests point XDG_DATA_HOME at "xdg-data" in their folder, so
// that deleted files go to "xdg-data/Trash"; on Windows they go to the Recycle Bin, which under Wine is the
// freedesktop.org trash of the data folder the test program was started with, and that is where a path under
// "xdg-data/Trash/" is looked for.
[[nodiscard]] std::string testPath(const TempFolder& dir, std::string_view relative);
// Windows: empties that Recycle Bin, so that the next test's names are free (each test program has its own).
void emptyTestTrash();
// Moves from onto to, replacing what to holds.
[[nodiscard]] bool moveOver(const std::string& from, const std::string& to);

// A whole file's bytes; empty when it cannot be read.
[[nodiscard]] std::string readFileBytes(const std::string& path);

// A file of the shipped fixtures (tests/fixtures; QUILLON_FIXTURES in the environment wins).
[[nodiscard]] std::string fixtureFile(std::string_view relative);
