#pragma once

#include <cstdint>
#include <string>

// A journal on disk: records appended one at a time, each on the disk before append returns, so that what a
// killed run did is known. The platform's own calls (JournalFile.cpp, JournalFileWin.cpp).
namespace runs {

class JournalFile final
{
public:
    JournalFile() = default;
    JournalFile(JournalFile&& other) noexcept
        : m_handle(other.m_handle)
    {
        other.m_handle = kNone;
    }
    JournalFile& operator=(JournalFile&& other) noexcept
    {
        if (this != &other) {
            close();
            m_handle = other.m_handle;
            other.m_handle = kNone;
        }
        return *this;
    }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    ~JournalFile() { close(); }

    // A new file at path (an existing one is never replaced); invalid, with why set, when it cannot be made.
    [[nodiscard]] static JournalFile create(const std::string& path, std::string& why);
    // An existing journal, to append to.
    [[nodiscard]] static JournalFile openExisting(const std::string& path, std::string& why);

    [[nodiscard]] bool valid() const { return m_handle != kNone; }
    // Appends record and waits until it is on the disk; false with why set when it is not.
    [[nodiscard]] bool append(const std::string& record, std::string& why);

private:
    static constexpr std::intptr_t kNone = -1;
    explicit JournalFile(std::intptr_t handle)
        : m_handle(handle)
    { }
    void close();

    std::intptr_t m_handle = kNone; // a descriptor, or a Windows handle
};

// path made absolute against the working folder (unchanged when it is absolute already, or when the working
// folder is not known): a journal must say which file it means from wherever it is undone.
[[nodiscard]] std::string absolutePath(const std::string& path);
// Creates folder and its missing parents; false with why set when it is no folder afterwards.
[[nodiscard]] bool makeFolders(const std::string& folder, std::string& why);
// Removes the file at path for good (a journal is the program's own record, not the user's file).
[[nodiscard]] bool removeJournalFile(const std::string& path, std::string& why);

} // namespace runs
