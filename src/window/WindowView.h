#pragma once

#include "matching/NumberFormat.h"
#include "matching/RunHost.h"
#include "window/WindowState.h"

#include <cstdint>
#include <string>

class cPNG;
class ComparisonSurfaces;

// The controls a refused start puts the focus on.
enum class FocusTarget
{
    SourceAdd, // cmdAdd(0)
    MatchAdd, // cmdAdd(1)
    BrowseMirror,
    BrowseOutput,
};

// What the window model asks of the toolkit that shows it: the model decides, the view shows and asks the
// user. Texts are UTF-8, paths native bytes.
class WindowView
{
public:
    virtual ~WindowView() = default;

    // Shows the parts of state that changed.
    virtual void apply(const WindowState& state, Changed changed) = 0;
    // The tree of list index highlights nothing (its toolkit may have moved the highlight on a removal).
    virtual void clearListSelection(int index) = 0;
    // Scrolls the tree of list index as little as it takes to show the entry at position (1-based).
    virtual void showListEntry(int index, int32_t position) = 0;
    // Draws the texture into the thumbnail of side 0 or 1; null clears it.
    virtual void showThumbnail(int side, const cPNG* texture) = 0;
    // Adds text at the end of the report pane, as given (line ends included).
    virtual void appendReport(const std::string& text) = 0;
    // Runs the pending events once.
    virtual void processEvents() = 0;
    // A modal Yes/No box with a question icon; true for Yes.
    [[nodiscard]] virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
    // A modal box with a question icon and the buttons Yes, Yes to All, No and No to All; closed otherwise it
    // answers No.
    [[nodiscard]] virtual ReplaceAnswer askReplace(const std::string& text, const std::string& title) = 0;
    // A modal box with an exclamation icon and an OK button.
    virtual void tell(const std::string& text, const std::string& title) = 0;
    // The folder dialog; the chosen folder, or empty when cancelled.
    [[nodiscard]] virtual std::string chooseFolder(const std::string& title) = 0;
    // The pair view of the two previewed textures, at the slider's tolerance.
    virtual void openPairView(const ComparisonSurfaces& surfaces, int tolerance) = 0;
    // Inverts the window's caption once (twice for one flash).
    virtual void flash() = 0;
    // The screen-wide busy pointer on or off.
    virtual void setBusyPointer(bool busy) = 0;
    virtual void focus(FocusTarget target) = 0;
    // The locale's separators of the numbers shown.
    [[nodiscard]] virtual NumberFormat numberFormat() = 0;
};
