#include "tools/quillon-match/CliTextureAdder.h"

#include "matching/DecodePool.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kPoll(50);

bool endsWithPng(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return end == ".png";
}

} // namespace

#ifdef _WIN32
// Windows paths: "\" or "/" between names, a drive letter or a "\\server\share" in front.
std::string absoluteFrom(const std::string& given, const std::string& base)
{
    std::string path = given;
    std::replace(path.begin(), path.end(), '/', '\\');
    const bool fromRoot = !path.empty() && path.front() == '\\';
    if ((fromRoot && path.size() > 1 && path[1] == '\\') || (path.size() > 1 && path[1] == ':'))
        return path; // a drive's "C:name" is left to the drive's own working folder, as Windows does
    if (!fromRoot)
        return modFiles::AddBackslash(base) + path;
    // The root of the base's drive or share.
    if (base.size() > 1 && base[1] == ':')
        return base.substr(0, 2) + path;
    const std::size_t server = base.find('\\', 2);
    return base.substr(0, server == std::string::npos ? server : base.find('\\', server + 1)) + path;
}

namespace {

bool endsInSeparator(const std::string& path)
{
    // A drive's root keeps its "\".
    return path.size() > 3 && (path.back() == '\\' || path.back() == '/');
}

} // namespace
#else
std::string absoluteFrom(const std::string& path, const std::string& base)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return modFiles::AddBackslash(base) + path;
}

namespace {

bool endsInSeparator(const std::string& path)
{
    return path.size() > 1 && path.back() == '/';
}

} // namespace
#endif

CliTextureAdder::CliTextureAdder(
    TextureList& list, bool recursive, bool followAllLinks, int jobs, std::function<void(const std::string&)> note)
    : m_adder(list, recursive, *this)
    , m_recursive(recursive)
    , m_jobs(jobs)
    , m_note(std::move(note))
    , m_links(followAllLinks, [this](const std::string& path) {
        m_note("Folder link not followed, it leads out of the folders given: " + path);
    })
{ }

CliTextureAdder::~CliTextureAdder()
{
    if (m_reading.joinable())
        m_reading.join();
}

void CliTextureAdder::joinReading()
{
    if (m_reading.joinable())
        m_reading.join();
    if (m_readingFailure)
        std::rethrow_exception(std::exchange(m_readingFailure, nullptr));
}

void CliTextureAdder::addPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> trimmed = paths;
    for (std::string& path : trimmed) {
        while (endsInSeparator(path))
            path.pop_back();
    }
    const std::vector<Kind> kinds = classify(trimmed);
    std::vector<std::string> folders;
    for (std::size_t k = 0; k < trimmed.size(); ++k) {
        if (kinds[k] == Kind::Folder)
            folders.push_back(modFiles::AddBackslash(trimmed[k]));
    }
    m_links.setNamedFolders(folders);
    listAhead(std::move(folders));
    for (std::size_t k = 0; k < trimmed.size(); ++k) {
        const std::string& path = trimmed[k];
        if (kinds[k] == Kind::Folder) { // the open dialog's "<Entire Folder>": the folder itself, no file name
            m_adder.AddTexturesFromPath(path, std::string(), 0);
            continue;
        }
        // The addition asks for the signature by the path it builds, which is this one.
        m_known = KnownSignature{path, kinds[k] == Kind::Png};
        m_adder.AddTexturesFromPath(modFiles::GetParentFolder(path), modFiles::GetFileName(path), 0);
        m_known.reset();
    }
    joinReading();
    // What was listed ahead and not asked for (a link back into a folder being filled) counts its signatures
    // in the table just joined: a later addition lists afresh.
    m_listings.clear();
}

std::vector<CliTextureAdder::Kind> CliTextureAdder::classify(const std::vector<std::string>& paths)
{
    std::vector<Kind> kinds(paths.size(), Kind::Other);
    const std::function<void(std::size_t, int)> look = [&](std::size_t k, int) {
        if (modFiles::IsFolder(paths[k]))
            kinds[k] = Kind::Folder;
        else if (modFiles::IsPngFile(paths[k]))
            kinds[k] = Kind::Png;
    };
    (void)pool().forEach(paths.size(), look, {}, kPoll);
    return kinds;
}

void CliTextureAdder::listAhead(std::vector<std::string> level)
{
    std::vector<modFiles::FileIdentity> seen;
    std::vector<FolderListing*> listed;
    while (!level.empty()) {
        std::vector<std::optional<modFiles::FoundList>> found(level.size());
        const std::function<void(std::size_t, int)> list = [&](std::size_t k, int) {
            found[k] = modFiles::FindFiles(level[k], "*.png", modFiles::kListingMask, m_recursive);
        };
        (void)pool().forEach(level.size(), list, {}, kPoll);
        std::vector<std::string> next;
        for (std::size_t k = 0; k < level.size(); ++k) {
            if (m_recursive && found[k]) {
                m_links.dropLinksOut(*found[k]);
                for (const modFiles::FoundEntry& item : *found[k]) {
                    // A folder reached a second time (through a link) is listed when the add gets there.
                    if (item.isFolder && std::find(seen.begin(), seen.end(), item.identity) == seen.end()) {
                        seen.push_back(item.identity);
                        next.push_back(item.path); // as the add will spell it: folder "/" name
                    }
                }
            }
            ListedAhead ahead;
            if (found[k])
                ahead = ListedAhead{FolderListing{std::move(*found[k]), {}}, listed.size()};
            const auto [slot, fresh] = m_listings.try_emplace(level[k], std::move(ahead));
            if (fresh && slot->second.listing)
                listed.push_back(&*slot->second.listing);
        }
        level = std::move(next);
    }

    // The signatures are read while the entries are added: the addition waits for a folder's only.
    readSignatures(std::move(listed));
}

void CliTextureAdder::readSignatures(std::vector<FolderListing*> listed)
{
    m_signaturesLeft.assign(listed.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> files; // (listing, item)
    for (std::size_t n = 0; n < listed.size(); ++n) {
        FolderListing& listing = *listed[n];
        listing.png.assign(listing.items.size(), 0);
        std::size_t count = 0;
        for (std::size_t k = 0; k < listing.items.size(); ++k) {
            if (!listing.items[k].isFolder) {
                files.emplace_back(n, k);
                ++count;
            }
        }
        m_signaturesLeft[n] = count;
    }
    DecodePool& workers = pool();
    m_reading = std::thread([this, &workers, listed = std::move(listed), files = std::move(files)] {
        // A listing is not touched after its last signature is counted: the addition may take it then.
        const std::function<void(std::size_t, int)> check = [&](std::size_t i, int) {
            const auto [n, k] = files[i];
            FolderListing& listing = *listed[n];
            listing.png[k] = modFiles::IsPngFile(listing.items[k].path) ? 1 : 0;
            if (m_filesLookedAt != nullptr)
                m_filesLookedAt->fetch_add(1, std::memory_order_relaxed);
            std::lock_guard lock(m_signaturesMutex);
            if (--m_signaturesLeft[n] == 0)
                m_folderRead.notify_all();
        };
        // What the reading could not have (memory) lets the waiting addition go on and ends it afterwards.
        try {
            (void)workers.forEach(files.size(), check, {}, kPoll);
        } catch (...) {
            std::lock_guard lock(m_signaturesMutex);
            m_readingFailure = std::current_exception();
            std::fill(m_signaturesLeft.begin(), m_signaturesLeft.end(), 0);
            m_folderRead.notify_all();
        }
    });
}

void CliTextureAdder::awaitSignatures(std::size_t reading)
{
    std::unique_lock lock(m_signaturesMutex);
    m_folderRead.wait(lock, [&] { return m_signaturesLeft[reading] == 0; });
}

DecodePool& CliTextureAdder::pool()
{
    if (!m_pool)
        m_pool = std::make_unique<DecodePool>(m_jobs);
    return *m_pool;
}

void CliTextureAdder::note(AddNote note, const std::string& full)
{
    std::string text = std::string(addNoteText(note)) + ": " + full;
    // A file named on the command line that is no PNG file may be a list of paths given without its "@".
    if (note == AddNote::InvalidPng && m_known && m_known->path == full && !endsWithPng(full))
        text += " (a list of paths is given as @FILE)";
    m_note(text);
}

std::optional<FolderListing> CliTextureAdder::listing(const std::string& folder, bool subfolders)
{
    auto node = m_listings.extract(folder);
    if (node.empty()) {
        std::optional<FolderListing> listed = listFolderForAdding(folder, subfolders, m_jobs);
        if (listed && subfolders)
            m_links.dropLinksOut(listed->items, &listed->png);
        return listed;
    }
    if (node.mapped().listing)
        awaitSignatures(node.mapped().reading);
    return std::move(node.mapped().listing);
}

bool CliTextureAdder::isPng(const std::string& full)
{
    if (m_known && m_known->path == full)
        return m_known->png;
    return modFiles::IsPngFile(full);
}
