#include "window/FileChooserRules.h"

#include "files/PathSeparators.h"
#include "files/modFiles.h"
#include "window/CommonDialogRules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

using modFiles::BrowsedFolder;
using modFiles::detail::isSeparator;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool isRoot(const std::string& path)
{
    return !path.empty() && modFiles::detail::rootLength(path) == path.size();
}

// The folder above path (cleaned), or empty when path is a root.
std::string parentFolder(const std::string& path)
{
    if (isRoot(path))
        return {};
    return modFiles::detail::parentOf(path);
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

ChooserStep stay(std::string message = {})
{
    ChooserStep step;
    step.message = std::move(message);
    return step;
}

ChooserStep done(std::string folder, std::vector<std::string> names = {})
{
    ChooserStep step;
    step.kind = ChooserStep::Kind::Done;
    step.folder = std::move(folder);
    step.names = std::move(names);
    return step;
}

// The folder an open gives with its names: a drive's root without its separator ("C:"), as the classic
// dialog gives it.
std::string folderOfNames(const std::string& folder)
{
#ifdef _WIN32
    if (folder.size() == 3 && folder[1] == ':')
        return folder.substr(0, 2);
#endif
    return folder;
}

} // namespace

FileChooser::FileSystem FileChooser::realFileSystem()
{
    FileSystem fs;
    fs.browse = [](const std::string& folder) { return modFiles::BrowseFolder(folder); };
    fs.roots = [] { return modFiles::FileSystemRoots(); };
#ifdef _WIN32
    fs.drives = true;
#endif
    return fs;
}

FileChooser::FileChooser(ChooserSetup setup, Display display, FileSystem fileSystem)
    : m_setup(std::move(setup))
    , m_display(std::move(display))
    , m_fs(std::move(fileSystem))
{ }

void FileChooser::start(const std::string& folder)
{
    // A remembered folder that is gone opens the nearest folder above it that is still there.
    for (std::string candidate = cleanChooserPath(folder, {}); !candidate.empty();
         candidate = parentFolder(candidate)) {
        if (show(candidate).kind == ChooserStep::Kind::Entered)
            return;
    }
    for (const std::string& root : m_fs.roots()) {
        if (show(root).kind == ChooserStep::Kind::Entered)
            return;
    }
    if (m_fs.drives)
        (void)show({});
}

bool FileChooser::canGoUp() const
{
    return !m_folder.empty() && (!isRoot(m_folder) || m_fs.drives);
}

std::string FileChooser::shownFolder() const
{
    return m_display(m_folder);
}

bool FileChooser::listed(const modFiles::BrowsedEntry& entry) const
{
    if (entry.isFolder)
        return true;
    if (m_setup.purpose == ChooserPurpose::Folder && !m_setup.listFiles)
        return false;
    if (m_setup.patterns.empty())
        return true;
    return std::any_of(m_setup.patterns.begin(), m_setup.patterns.end(),
        [&entry](const std::string& pattern) { return modFiles::matchesPattern(entry.name, pattern); });
}

std::string FileChooser::problemText(const BrowsedFolder& browsed, const std::string& folder) const
{
    const std::string shown = quoted(m_display(folder));
    std::string text;
    switch (browsed.status) {
    case BrowsedFolder::Status::Listed:
        break;
    case BrowsedFolder::Status::Missing:
        text = "The folder " + shown;
        text += " does not exist.";
        break;
    case BrowsedFolder::Status::NotAFolder:
        text = shown + " is not a folder.";
        break;
    case BrowsedFolder::Status::Unreadable:
        text = "The folder " + shown;
        text += " cannot be read";
        if (!browsed.why.empty()) {
            text += ": ";
            text += browsed.why;
        }
        text += '.';
        break;
    }
    return text;
}

ChooserStep FileChooser::show(const std::string& folder)
{
    std::vector<ChooserRow> rows;
    if (folder.empty()) {
        if (!m_fs.drives)
            return stay();
        for (const std::string& root : m_fs.roots()) {
            ChooserRow row;
            row.path = root;
            row.name = modFiles::detail::withoutTrailingSeparator(root);
            if (row.name == root && root.size() > 1 && isSeparator(root.back()))
                row.name.pop_back();
            row.shown = m_display(row.name);
            row.isFolder = true;
            rows.push_back(std::move(row));
        }
    } else {
        const BrowsedFolder browsed = m_fs.browse(folder);
        if (browsed.status != BrowsedFolder::Status::Listed)
            return stay(problemText(browsed, folder));
        for (const modFiles::BrowsedEntry& entry : browsed.entries) {
            if (!listed(entry))
                continue;
            rows.push_back(ChooserRow{
                entry.path, entry.name, m_display(entry.name), entry.isFolder, entry.size, entry.modifiedNs});
        }
    }
    m_folder = folder;
    m_listingOrder = std::move(rows);
    sortBy(m_sortColumn, m_sortAscending);
    ChooserStep step;
    step.kind = ChooserStep::Kind::Entered;
    return step;
}

ChooserStep FileChooser::up()
{
    if (!canGoUp())
        return stay();
    // Folders above that are gone too are passed over.
    ChooserStep step;
    for (std::string parent = parentFolder(m_folder);; parent = parentFolder(parent)) {
        step = show(parent);
        if (step.kind == ChooserStep::Kind::Entered || parent.empty())
            return step;
    }
}

ChooserStep FileChooser::refresh()
{
    return show(m_folder);
}

std::string FileChooser::pathOf(const std::string& typed) const
{
    // What the user typed over a shown path stands for the bytes shown there: the shown folder at its start,
    // or a listed name as its first component.
    const std::string shown = shownFolder();
    if (!m_folder.empty() && typed.starts_with(shown)
        && (typed.size() == shown.size() || isSeparator(typed[shown.size()]) || isSeparator(shown.back())))
        return cleanChooserPath(m_folder + typed.substr(shown.size()), {});
    const std::size_t end = std::find_if(typed.begin(), typed.end(), isSeparator) - typed.begin();
    if (end > 0 && modFiles::detail::rootLength(typed) == 0) {
        if (const ChooserRow* row = rowShown(typed.substr(0, end)))
            return cleanChooserPath(row->name + typed.substr(end), m_folder);
    }
    return cleanChooserPath(typed, m_folder);
}

ChooserStep FileChooser::goTo(const std::string& typed)
{
    if (typed.empty())
        return stay();
    const std::string path = pathOf(typed);
    if (path.empty())
        return stay("Type a folder that starts at a drive, such as C:\\.");
    return show(path);
}

ChooserStep FileChooser::activate(std::size_t row)
{
    if (row >= m_rows.size())
        return stay();
    const ChooserRow& chosen = m_rows[row];
    if (chosen.isFolder)
        return show(chosen.path);
    switch (m_setup.purpose) {
    case ChooserPurpose::Open:
        return chooseFiles({&chosen});
    case ChooserPurpose::Save:
        return saveAs(m_folder, chosen.name);
    case ChooserPurpose::Folder:
        break;
    }
    return stay();
}

std::string FileChooser::textFor(std::vector<std::size_t> selected) const
{
    std::sort(selected.begin(), selected.end());
    std::vector<std::string> shown;
    for (const std::size_t row : selected) {
        if (row < m_rows.size() && (selected.size() == 1 || !m_rows[row].isFolder))
            shown.push_back(m_rows[row].shown);
    }
    if (shown.size() == 1)
        return shown.front();
    return quotedNames(shown);
}

ChooserStep FileChooser::chooseFiles(const std::vector<const ChooserRow*>& files)
{
    std::vector<std::string> names;
    for (const ChooserRow* file : files)
        names.push_back(file->name);
    if (names.empty())
        return stay();
    return done(folderOfNames(m_folder), std::move(names));
}

ChooserStep FileChooser::shownFolderChosen()
{
    if (m_folder.empty())
        return stay("Choose a drive first.");
    // The folder may have gone since it was listed.
    const BrowsedFolder access = modFiles::FolderAccess(m_folder);
    if (access.status != BrowsedFolder::Status::Listed)
        return stay(problemText(access, m_folder));
    if (m_setup.purpose == ChooserPurpose::Folder)
        return done(m_folder);
    return done(folderOfNames(m_folder), {m_setup.proposedName});
}

const ChooserRow* FileChooser::rowShown(const std::string& shown) const
{
    const auto found
        = std::find_if(m_rows.begin(), m_rows.end(), [&shown](const ChooserRow& row) { return row.shown == shown; });
    return found == m_rows.end() ? nullptr : &*found;
}

ChooserStep FileChooser::saveAs(const std::string& folder, const std::string& name)
{
    const std::string fileName = withExtension(name, m_setup.defaultExtension);
    const std::string path = modFiles::AddBackslash(folder) + fileName;
    const std::uint32_t attributes = modFiles::PathAttributes(path);
    if ((attributes & modFiles::kAttrDirectory) != 0)
        return show(path);
    const BrowsedFolder access = modFiles::FolderAccess(folder);
    if (access.status != BrowsedFolder::Status::Listed)
        return stay(problemText(access, folder));
    m_pendingSave = done(folder, {fileName});
    if (attributes != 0 && m_setup.overwritePrompt) {
        ChooserStep ask;
        ask.kind = ChooserStep::Kind::AskReplace;
        ask.message = m_display(fileName) + " already exists.\nDo you want to replace it?";
        return ask;
    }
    return m_pendingSave;
}

ChooserStep FileChooser::replaceConfirmed()
{
    return m_pendingSave;
}

ChooserStep FileChooser::acceptOneName(const std::string& name)
{
    if (m_setup.purpose == ChooserPurpose::Open && !m_setup.validate && !m_setup.proposedName.empty()
        && name == m_setup.proposedName)
        return shownFolderChosen();
    if (const ChooserRow* row = rowShown(name)) {
        if (row->isFolder)
            return m_setup.purpose == ChooserPurpose::Folder ? done(row->path) : show(row->path);
        if (m_setup.purpose == ChooserPurpose::Save)
            return saveAs(m_folder, row->name);
        if (m_setup.purpose == ChooserPurpose::Open)
            return chooseFiles({row});
    }
    // A name the list does not show: a path, or a file the patterns leave out.
    const std::string path = pathOf(name);
    if (path.empty())
        return stay("Choose a drive first.");
    const std::uint32_t attributes = modFiles::PathAttributes(path);
    if ((attributes & modFiles::kAttrDirectory) != 0)
        return m_setup.purpose == ChooserPurpose::Folder ? done(path) : show(path);
    // Wildcards that name nothing list what they take, as the system's dialogs do.
    if (attributes == 0 && m_setup.purpose != ChooserPurpose::Folder && name.find_first_of("*?") != std::string::npos
        && std::none_of(name.begin(), name.end(), isSeparator)) {
        std::vector<std::string> patterns;
        for (std::size_t start = 0; start < name.size();) {
            const std::size_t end = std::min(name.find_first_of(" ;", start), name.size());
            if (end > start)
                patterns.push_back(name.substr(start, end - start));
            start = end + 1;
        }
        setPatterns(std::move(patterns));
        return refresh();
    }
    const std::string folder = parentFolder(path);
    const std::string last = modFiles::detail::lastComponent(path);
    switch (m_setup.purpose) {
    case ChooserPurpose::Folder:
        return stay(
            attributes != 0 ? quoted(name) + " is not a folder." : "The folder " + quoted(name) + " does not exist.");
    case ChooserPurpose::Save:
        return saveAs(folder, last);
    case ChooserPurpose::Open:
        break;
    }
    if (attributes != 0)
        return done(folderOfNames(folder), {last});
    if (!m_setup.validate)
        return done(folderOfNames(m_folder), {name});
    return stay(name + "\nFile not found.\nCheck the file name and try again.");
}

ChooserStep FileChooser::acceptNames(const std::vector<std::string>& names)
{
    std::vector<std::string> chosen;
    for (const std::string& name : names) {
        const ChooserRow* row = rowShown(name);
        if (row && row->isFolder)
            return stay(quoted(name) + " is a folder: open it, or choose files only.");
        if (row) {
            chosen.push_back(row->name);
            continue;
        }
        const std::uint32_t attributes = modFiles::PathAttributes(modFiles::AddBackslash(m_folder) + name);
        if ((attributes & modFiles::kAttrDirectory) != 0)
            return stay(quoted(name) + " is a folder: open it, or choose files only.");
        if (attributes == 0 && m_setup.validate)
            return stay(name + "\nFile not found.\nCheck the file name and try again.");
        chosen.push_back(name);
    }
    return done(folderOfNames(m_folder), std::move(chosen));
}

ChooserStep FileChooser::accept(const std::string& typed, std::vector<std::size_t> selected)
{
    // Chosen names come back in the list's order, whatever order they were selected in.
    std::sort(selected.begin(), selected.end());
    std::vector<const ChooserRow*> rows;
    for (const std::size_t row : selected) {
        if (row < m_rows.size())
            rows.push_back(&m_rows[row]);
    }
    if (rows.size() == 1 && rows.front()->isFolder)
        return m_setup.purpose == ChooserPurpose::Folder ? done(rows.front()->path) : show(rows.front()->path);
    if (!rows.empty()) {
        std::vector<const ChooserRow*> files;
        std::copy_if(
            rows.begin(), rows.end(), std::back_inserter(files), [](const ChooserRow* row) { return !row->isFolder; });
        if (m_setup.purpose == ChooserPurpose::Open)
            return chooseFiles(files);
        if (m_setup.purpose == ChooserPurpose::Save && files.size() == 1)
            return saveAs(m_folder, files.front()->name);
    }
    if (m_setup.purpose == ChooserPurpose::Folder && (typed.empty() || !rows.empty()))
        return shownFolderChosen();
    if (typed.empty())
        return stay();
    const std::vector<std::string> names = m_setup.purpose == ChooserPurpose::Open && m_setup.multiSelection
        ? namesTyped(typed)
        : std::vector<std::string>{typed};
    if (names.size() == 1)
        return acceptOneName(names.front());
    if (names.empty())
        return stay();
    return acceptNames(names);
}

void FileChooser::sortBy(ChooserColumn column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_rows = m_listingOrder;
    const auto key = [column](const ChooserRow& row) {
        return column == ChooserColumn::Size ? static_cast<std::int64_t>(row.size) : row.modifiedNs;
    };
    if (column == ChooserColumn::Name) {
        if (!ascending)
            std::reverse(m_rows.begin(), m_rows.end());
        return;
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [&key, ascending](const ChooserRow& a, const ChooserRow& b) {
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
}

std::vector<std::string> patternsOfFilter(const std::string& filter)
{
    const std::size_t open = filter.rfind('(');
    const std::size_t close = filter.rfind(')');
    const bool bracketed = open != std::string::npos && close != std::string::npos && close > open;
    const std::string patterns = bracketed ? filter.substr(open + 1, close - open - 1) : filter;
    std::vector<std::string> out;
    for (std::size_t start = 0; start < patterns.size();) {
        const std::size_t end = std::min(patterns.find(' ', start), patterns.size());
        if (end > start)
            out.push_back(patterns.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string chooserSizeText(std::uint64_t size)
{
    if (size < 1024)
        return std::to_string(size) + (size == 1 ? " byte" : " bytes");
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = static_cast<double>(size) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string quotedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ' ';
        text += quoted(name);
    }
    return text;
}

std::vector<std::string> namesTyped(const std::string& text)
{
    if (text.find('"') == std::string::npos)
        return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
    std::vector<std::string> names;
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) {
            names.push_back(text.substr(open + 1));
            break;
        }
        if (close > open + 1)
            names.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return names;
}

std::string cleanChooserPath(const std::string& path, const std::string& relativeTo)
{
    std::string whole = path;
#ifdef _WIN32
    // "D:" is that drive's root; "\x" is x on the shown folder's drive.
    if (whole.size() == 2 && whole[1] == ':')
        whole += '\\';
    else if (!whole.empty() && isSeparator(whole[0]) && !(whole.size() > 1 && isSeparator(whole[1]))
        && relativeTo.size() >= 2 && relativeTo[1] == ':')
        whole = relativeTo.substr(0, 2) + whole;
#endif
    std::size_t root = modFiles::detail::rootLength(whole);
#ifdef _WIN32
    // "\\server\share\" is one root.
    if (whole.size() > 2 && isSeparator(whole[0]) && isSeparator(whole[1])) {
        std::size_t end = 2;
        for (int part = 0; part < 2 && end < whole.size(); ++part) {
            while (end < whole.size() && !isSeparator(whole[end]))
                ++end;
            if (end < whole.size())
                ++end;
        }
        root = end;
    }
#endif
    if (root == 0) {
        if (relativeTo.empty())
            return {};
        whole = modFiles::AddBackslash(relativeTo) + whole;
        root = modFiles::detail::rootLength(whole);
    }
    std::string out = whole.substr(0, root);
    std::replace_if(out.begin(), out.end(), isSeparator, kSeparator);
    std::vector<std::string> parts;
    for (std::size_t start = root; start <= whole.size();) {
        std::size_t end = start;
        while (end < whole.size() && !isSeparator(whole[end]))
            ++end;
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += kSeparator;
        out += parts[i];
    }
    return out;
}
