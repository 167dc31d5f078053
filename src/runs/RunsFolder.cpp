#include "runs/RunsFolder.h"

#include "files/modFiles.h"
#include "runs/JournalFile.h"

namespace runs {

namespace {

// Journals are small; a larger file is none of ours.
constexpr std::uint64_t kMaxJournalBytes = 256u << 20;

bool hasSeparator(const std::string& text)
{
#ifdef _WIN32
    return text.find_first_of("\\/:") != std::string::npos;
#else
    return text.find('/') != std::string::npos;
#endif
}

} // namespace

std::string runsFolder(std::string& why)
{
    const std::string data = modFiles::UserDataFolder(why);
    if (data.empty())
        return {};
    const std::string folder = modFiles::AddBackslash(modFiles::AddBackslash(data) + "quillon") + "runs";
    return makeFolders(folder, why) ? folder : std::string();
}

std::optional<RunRecord> readJournal(const std::string& path, std::string& why)
{
    const modFiles::FileBytes file = modFiles::ReadFileBytes(path, kMaxJournalBytes);
    if (file.status != modFiles::FileBytes::Status::Read) {
        why = file.status == modFiles::FileBytes::Status::Missing ? "no such journal" : "cannot be read";
        return std::nullopt;
    }
    const auto bytes = file.bytes();
    return parseJournal(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why);
}

std::vector<KeptRun> keptRuns(const std::string& folder)
{
    std::vector<KeptRun> kept;
    const auto found = modFiles::FindFiles(folder, "*.journal", modFiles::kListingMask, false);
    if (!found)
        return kept;
    for (const modFiles::FoundEntry& entry : *found) {
        if (entry.isFolder)
            continue;
        KeptRun run;
        run.path = entry.path;
        run.name = modFiles::GetFileName(entry.path);
        run.record = readJournal(entry.path, run.problem);
        kept.push_back(std::move(run));
    }
    // The names begin with the start time, so that their order is the runs' order (the listing ignores case,
    // which changes nothing for them).
    return kept;
}

std::string journalNamed(const std::string& folder, const std::string& given, std::string& why)
{
    const std::string path = hasSeparator(given) ? given : modFiles::AddBackslash(folder) + given;
    if (modFiles::findFile(path).kind != modFiles::FoundFile::Kind::Regular) {
        why = "no journal \"" + given + "\"";
        return {};
    }
    return path;
}

std::string lastRunToUndo(const std::string& folder, std::string& why)
{
    const std::vector<KeptRun> kept = keptRuns(folder);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (it->record && it->record->undoneAt.empty())
            return it->path;
    }
    why = "no run left to undo";
    return {};
}

} // namespace runs
