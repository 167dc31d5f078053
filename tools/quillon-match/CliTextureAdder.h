#pragma once

#include "matching/TextureAdder.h"
#include "tools/quillon-match/FolderLinks.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class DecodePool;
class TextureList;

// Fills a texture list from the command line the way the Add button does: a file becomes a top-level texture
// entry, a folder a folder entry with its PNG files and, recursively, one folder entry per non-empty
// subfolder. Before anything is added, the folders are listed level by level, on several threads; the
// entries are then added in the Add button's order while the signatures of the files are read, on several
// threads, each folder's before the addition gets to it.
class CliTextureAdder final : private TextureAdderFeedback
{
public:
    // note receives what the window would show on its status bar, with the path it concerns, and each folder
    // link left out (see FolderLinks; followAllLinks follows every one).
    CliTextureAdder(
        TextureList& list, bool recursive, bool followAllLinks, int jobs, std::function<void(const std::string&)> note);
    ~CliTextureAdder() override;

    // Counts every file looked at into counter (read from another thread, for a progress line).
    void countFilesInto(std::atomic<std::size_t>* counter) { m_filesLookedAt = counter; }

    // Absolute paths of PNG files and folders, in turn (list files are read before, see expandPathArguments).
    void addPaths(const std::vector<std::string>& paths);

private:
    void note(AddNote note, const std::string& full) override;
    [[nodiscard]] std::optional<FolderListing> listing(const std::string& folder, bool subfolders) override;
    [[nodiscard]] bool isPng(const std::string& full) override;

    enum class Kind
    {
        Folder,
        Png,
        Other
    };
    struct KnownSignature
    {
        std::string_view path;
        bool png = false;
    };

    // Whether each path names a folder, a PNG file or something else, on several threads.
    [[nodiscard]] std::vector<Kind> classify(const std::vector<std::string>& paths);
    // Lists the folders and (when recursive) their subfolders, level by level on several threads, and starts
    // reading the signatures of every file listed (see m_reading).
    void listAhead(std::vector<std::string> level);
    // Reads the signatures of the listed files, folder by folder in the order listed, on several threads.
    void readSignatures(std::vector<FolderListing*> listed);
    // Waits until every signature of the listing read ahead at this place is in.
    void awaitSignatures(std::size_t reading);
    // Ends the signature reading (when the addition did not wait for all of it), and throws what it threw.
    void joinReading();
    DecodePool& pool();

    TextureAdder m_adder;
    bool m_recursive;
    int m_jobs;
    std::function<void(const std::string&)> m_note;
    FolderLinks m_links;
    std::atomic<std::size_t>* m_filesLookedAt = nullptr;
    std::unique_ptr<DecodePool> m_pool;
    struct ListedAhead
    {
        std::optional<FolderListing> listing;
        std::size_t reading = 0; // its place among the listings whose signatures are read ahead
    };
    // The folders listed ahead, by the path the addition will ask with; each is taken once, once its
    // signatures are in.
    std::map<std::string, ListedAhead> m_listings;
    // Signatures still to be read, by listing read ahead, counted down as they are read.
    std::vector<std::size_t> m_signaturesLeft;
    std::mutex m_signaturesMutex;
    std::condition_variable m_folderRead; // a listing's last signature is in
    // Reads the signatures while the addition goes on; joined before the addition ends.
    std::thread m_reading;
    std::exception_ptr m_readingFailure; // what the reading threw, for joinReading to throw again
    // The signature of the file being added, read ahead.
    std::optional<KnownSignature> m_known;
};

// path made absolute against base (which ends with or without "/"; on Windows "\" or "/", and a path from
// the root takes the base's drive or share).
[[nodiscard]] std::string absoluteFrom(const std::string& path, const std::string& base);
