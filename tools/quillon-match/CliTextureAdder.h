#pragma once

#include "files/modFiles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TextureList;

// Fills a texture list from the command line the way the Add button does: a file becomes a top-level
// texture entry, a folder a folder entry with its PNG files (and, recursively, one folder entry per
// non-empty subfolder). The folders are listed first and the PNG
// signatures of all the files found are then checked on several threads; the entries are added in the
// Add button's order.
class CliTextureAdder final
{
public:
    // note receives what the window would show on its status bar, with the path it concerns.
    CliTextureAdder(TextureList& list, bool recursive, int jobs, std::function<void(const std::string&)> note);

    // One absolute path: a PNG file or a folder (list files are read before, see expandPathArguments).
    void addPath(const std::string& full);

    // Adds everything planned so far to the list.
    void finish();

private:
    struct Planned
    {
        bool folder = false;
        int parent = -1; // index into m_plan, -1 for the top level
        std::string text;
        std::string full;
        bool png = false;
    };

    // Lists the folder and (when recursive) its subfolders, level by level on several threads.
    void listAhead(const std::string& folder);
    [[nodiscard]] std::optional<modFiles::FoundList> listing(const std::string& full);
    void AddTexturesFromPath(const std::string& path, const std::string& fileName, int parent);

    TextureList& m_list;
    bool m_recursive;
    int m_jobs;
    std::function<void(const std::string&)> m_note;
    std::vector<modFiles::FileIdentity> m_openFolders;
    std::vector<Planned> m_plan;
    std::map<std::string, std::optional<modFiles::FoundList>> m_listings;
};

// path made absolute against base (which ends with or without "/").
[[nodiscard]] std::string absoluteFrom(const std::string& path, const std::string& base);
