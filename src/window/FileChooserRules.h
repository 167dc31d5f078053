#pragma once

#include "files/FolderBrowse.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The open, save and folder chooser apart from its widgets: which folder it shows and what it lists there,
// where Up, a typed location or an activated row leads, and what accepting gives. Names and paths stay native
// bytes from the listing to the result; shown names are UTF-8 made by the display crossing the caller gives.

enum class ChooserPurpose
{
    Open, // one or several files, or the shown folder through the proposed name
    Save, // one file name, new or replaced
    Folder, // one folder
};

struct ChooserSetup
{
    ChooserPurpose purpose = ChooserPurpose::Open;
    std::vector<std::string> patterns; // the files listed ("*.png"); none: every file
    bool multiSelection = false;
    bool validate = true; // off: a typed name that names nothing is taken as typed (Open)
    bool listFiles = true; // Folder: files are listed too, not to be chosen
    bool overwritePrompt = false; // Save: replacing a file is asked first
    std::string proposedName; // UTF-8; in every folder shown (Open, Save)
    std::string defaultExtension; // Save: given to a name without one
};

struct ChooserRow
{
    std::string path; // native
    std::string name; // native
    std::string shown; // UTF-8
    bool isFolder = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
};

// What an action led to.
struct ChooserStep
{
    enum class Kind
    {
        Stay, // nothing changed; message says why when there is a reason
        Entered, // another folder is shown
        Done, // the choice is made: folder and names
        AskReplace, // Save: message asks whether to replace; replaceConfirmed() finishes
    };
    Kind kind = Kind::Stay;
    std::string message; // UTF-8
    std::string folder; // Done: the folder of the names (Open, Save) or the folder chosen (Folder)
    std::vector<std::string> names; // Done: native names (Open, Save)
};

// The chooser's columns, and how its rows can be ordered.
enum class ChooserColumn
{
    Name, // the listing's order
    Size,
    Modified,
};

class FileChooser final
{
public:
    using Display = std::function<std::string(const std::string& native)>;
    struct FileSystem
    {
        std::function<modFiles::BrowsedFolder(const std::string&)> browse;
        std::function<std::vector<std::string>()> roots;
        bool drives = false; // above the roots lies a view of them (Windows' drives)
    };
    [[nodiscard]] static FileSystem realFileSystem();

    FileChooser(ChooserSetup setup, Display display, FileSystem fileSystem = realFileSystem());

    // Shows folder, or the nearest folder above it that can be shown, or the first root.
    void start(const std::string& folder);

    [[nodiscard]] const ChooserSetup& setup() const { return m_setup; }
    // The shown folder: native, without a trailing separator but for a root; empty for the drives view.
    [[nodiscard]] const std::string& folder() const { return m_folder; }
    [[nodiscard]] bool inDrivesView() const { return m_folder.empty(); }
    [[nodiscard]] const std::vector<ChooserRow>& rows() const { return m_rows; }
    [[nodiscard]] bool canGoUp() const;
    // The shown folder as the location box shows it.
    [[nodiscard]] std::string shownFolder() const;

    // Each leaves the shown folder as it was when the new one cannot be shown, and says why.
    [[nodiscard]] ChooserStep show(const std::string& folder);
    [[nodiscard]] ChooserStep up();
    [[nodiscard]] ChooserStep refresh();
    // A typed location: absolute, or relative to the shown folder.
    [[nodiscard]] ChooserStep goTo(const std::string& typed);
    // A double click or Enter on a row: a folder is entered, a file chosen (Open, Save).
    [[nodiscard]] ChooserStep activate(std::size_t row);
    // The accept button. typed is the name box's text; selected the rows the box shows (when it shows what
    // the selection put there; empty otherwise).
    [[nodiscard]] ChooserStep accept(const std::string& typed, std::vector<std::size_t> selected);
    // The name box's text for selected rows: a name as shown, several as "a" "b" in the list's order (folders
    // left out of several).
    [[nodiscard]] std::string textFor(std::vector<std::size_t> selected) const;
    [[nodiscard]] ChooserStep replaceConfirmed();

    // Lists the files these patterns take (none: every file); refresh() shows the change.
    void setPatterns(std::vector<std::string> patterns) { m_setup.patterns = std::move(patterns); }
    // Orders the rows by column; ties and Name keep the listing's order.
    void sortBy(ChooserColumn column, bool ascending);

private:
    [[nodiscard]] ChooserStep chooseFiles(const std::vector<const ChooserRow*>& files);
    [[nodiscard]] ChooserStep acceptNames(const std::vector<std::string>& names);
    [[nodiscard]] ChooserStep acceptOneName(const std::string& name);
    [[nodiscard]] ChooserStep saveAs(const std::string& folder, const std::string& name);
    [[nodiscard]] ChooserStep shownFolderChosen();
    [[nodiscard]] const ChooserRow* rowShown(const std::string& shown) const;
    [[nodiscard]] bool listed(const modFiles::BrowsedEntry& entry) const;
    [[nodiscard]] std::string pathOf(const std::string& typed) const;
    [[nodiscard]] std::string problemText(const modFiles::BrowsedFolder& browsed, const std::string& folder) const;

    ChooserSetup m_setup;
    Display m_display;
    FileSystem m_fs;
    std::string m_folder;
    std::vector<ChooserRow> m_rows;
    std::vector<ChooserRow> m_listingOrder;
    ChooserColumn m_sortColumn = ChooserColumn::Name;
    bool m_sortAscending = true;
    ChooserStep m_pendingSave;
};

// --- Rules of paths and texts the chooser shares with its widget -------------------------------------------

// The patterns of a filter as the dialogs list it: "Texture Files (*.png *.bmp)" gives *.png and *.bmp; a
// filter without brackets is its own patterns.
[[nodiscard]] std::vector<std::string> patternsOfFilter(const std::string& filter);
// A size as the list shows it: "0 bytes", "1 byte", "999 bytes", "1.0 KiB", "2.5 MiB" ...
[[nodiscard]] std::string chooserSizeText(std::uint64_t size);
// Several names for the name box: each in quotes, separated by a blank. And back: the names typed (a text
// without quotes is one name).
[[nodiscard]] std::string quotedNames(const std::vector<std::string>& names);
[[nodiscard]] std::vector<std::string> namesTyped(const std::string& text);
// A folder path cleaned: "." and ".." taken out, doubled separators made one, no trailing separator but for a
// root. relativeTo is the folder a relative path starts from.
[[nodiscard]] std::string cleanChooserPath(const std::string& path, const std::string& relativeTo);
