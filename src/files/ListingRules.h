#pragma once

#include "files/modFiles.h"

#include <string>
#include <string_view>
#include <vector>

// What every platform's listing shares: the order of the entries and how they become a FoundList.
namespace modFiles::detail {

// One entry found in a folder, before sorting.
struct Listed
{
    std::string key; // listingKey(name)
    std::string name;
    bool isFolder = false;
    FileIdentity identity;
};

// The sort key: the name upper-cased, as UTF-8 so that keys compare code unit by code unit. Plain ASCII and
// names that are not valid UTF-8 are upper-cased byte by byte (their ASCII letters only).
std::string listingKey(std::string_view name);

// The upper-case form of a character outside ASCII (UTF-8, full case mapping), empty when it has none.
std::string_view upperCaseOf(char32_t c);

// Sorts found by key, ties by the exact name, and appends them to list as prefix + name.
void appendSorted(FoundList& list, std::vector<Listed>& found, const std::string& prefix);

} // namespace modFiles::detail
