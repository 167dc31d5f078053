#pragma once

#include "files/modFiles.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TextureList;

// What an addition shows while it runs; the window puts it on its status bar, counter and progress bar.
class TextureAdderFeedback
{
public:
    virtual ~TextureAdderFeedback() = default;
    virtual void setStatusText(const QString& text) = 0;
    virtual void setCountText(const QString& text) = 0;
    virtual void addProgressMaximum(int items) = 0;
    virtual void advanceProgress() = 0;
    // Called after each added texture; the window lets pending events run (it may throttle).
    virtual void letEventsRun() = 0;
    // True when the addition should end early (the window is closing).
    [[nodiscard]] virtual bool shouldStop() = 0;
    // Runs a folder listing, which touches no window state; the window keeps its events going meanwhile.
    virtual void runListing(const std::function<void()>& listing) { listing(); }
};

// Adds files and folders to one texture list, as the Add button does: a file becomes a texture entry, a
// folder a folder entry holding its PNG files and, in subfolder mode, one folder entry per non-empty
// subfolder. A folder reached again through a link inside itself is not descended into a second time.
class TextureAdder final
{
public:
    TextureAdder(TextureList& list, bool searchSubfolders, TextureAdderFeedback& feedback);

    // Adds AddBackslash(path) + fileName under the folder entry at position parentIndex (0: top level).
    void AddTexturesFromPath(const std::string& path, const std::string& fileName, int32_t parentIndex);

private:
    void addFile(const std::string& full, const std::string& fileName, int32_t parentIndex, bool isPng);
    void addFolder(const std::string& full, const std::string& path, const std::string& fileName, int32_t parentIndex);

    TextureList& m_list;
    bool m_searchSubfolders;
    TextureAdderFeedback& m_feedback;
    // The folders being filled, outermost first: a listing never re-enters one of them.
    std::vector<modFiles::FileIdentity> m_openFolders;
};
