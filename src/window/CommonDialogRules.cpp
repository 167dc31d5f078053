#include "window/CommonDialogRules.h"

#include <algorithm>

uint32_t openDialogFlags(uint32_t set, bool selectFolder, bool multiSelection)
{
    uint32_t flags = set != 0 ? set : DialogFlags::kPathMustExist;
    flags |= selectFolder ? DialogFlags::kNoValidate : DialogFlags::kFileMustExist;
    if (multiSelection)
        flags |= DialogFlags::kExplorerMultiSelect;
    return flags;
}

uint32_t saveDialogFlags(uint32_t set)
{
    return set != 0 ? set : (DialogFlags::kOverwritePrompt | DialogFlags::kPathMustExist | DialogFlags::kCreatePrompt);
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty())
            joined.push_back('\0');
        joined += name;
    }
    return joined;
}

std::vector<std::string> splitNames(const std::string& joined)
{
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t nul = joined.find('\0', start);
        names.push_back(joined.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos)
            return names;
        start = nul + 1;
    }
}

std::string folderAfterOpen(const std::string& folder)
{
    return folder.empty() ? std::string("/") : folder;
}

std::string fileTitleOf(const std::string& path)
{
#ifdef _WIN32
    // A Windows path may be written with either slash.
    const auto slash = path.find_last_of("/\\");
#else
    const auto slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withExtension(const std::string& path, const std::string& extension)
{
    const std::string title = fileTitleOf(path);
    if (extension.empty() || title.empty() || title.find('.') != std::string::npos)
        return path;
    return path + "." + extension;
}

std::vector<std::string> nameFiltersOf(const std::string& filter)
{
    std::vector<std::string> parts;
    for (std::string& part : splitNames(filter)) {
        if (!part.empty())
            parts.push_back(std::move(part));
    }
    std::vector<std::string> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        const std::string& description = parts[i];
        const std::string named = "(" + patterns + ")";
        if (description.size() >= named.size() && description.ends_with(named))
            filters.push_back(description);
        else
            filters.push_back(description + " (" + patterns + ")");
    }
    return filters;
}
