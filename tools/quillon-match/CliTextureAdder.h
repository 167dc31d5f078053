#pragma once

#include "matching/TextureAdder.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DecodePool;
class TextureList;

// Fills a texture list from the command line the way the Add button does: a file becomes a top-level texture
// entry, a folder a folder entry with its PNG files and, recursively, one folder entry per non-empty
// subfolder. Before anything is added, the folders are listed level by level and the signatures of the files
// are read, on several threads; the entries are then added in the Add button's order.
class CliTextureAdder final : private TextureAdderFeedback
{
public:
    // note receives what the window would show on its status bar, with the path it concerns.
    CliTextureAdder(TextureList& list, bool recursive, int jobs, std::function<void(const std::string&)> note);
    ~CliTextureAdder() override;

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
    // Lists the folders and (when recursive) their subfolders, level by level on several threads.
    void listAhead(std::vector<std::string> level);
    DecodePool& pool();

    TextureAdder m_adder;
    bool m_recursive;
    int m_jobs;
    std::function<void(const std::string&)> m_note;
    std::unique_ptr<DecodePool> m_pool;
    // The folders listed ahead, by the path the addition will ask with; each is taken once.
    std::map<std::string, std::optional<FolderListing>> m_listings;
    // The signature of the file being added, read ahead.
    std::optional<KnownSignature> m_known;
};

// path made absolute against base (which ends with or without "/"; on Windows "\" or "/", and a path from
// the root takes the base's drive or share).
[[nodiscard]] std::string absoluteFrom(const std::string& path, const std::string& base);
