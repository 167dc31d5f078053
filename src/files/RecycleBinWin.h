#pragma once

#include "files/FileStamp.h"
#include "files/modFiles.h"

#include <string>
#include <vector>

// The Recycle Bin as a place to take a file back from. On Windows each volume keeps the files its user deleted
// in "<root>\$Recycle.Bin\<SID>\": "$R<suffix>" is the file itself, moved there by a rename (so it keeps its
// volume, file index, size and time), and "$I<suffix>" the record of where it stood. Under Wine the bin is the
// freedesktop.org trash of the host's data folder, with a ".trashinfo" record for each file.
namespace modFiles::detail {

// One deleted file: where it lies in the bin, and its record, which goes when the file is taken back.
struct BinItem
{
    std::string file;
    std::string record;
    // Wine's bin is reached through the host's paths, which Wine gives another volume serial than the drive's:
    // there the file index, size and time tell the file (a move into that trash is a rename on one device).
    bool hostPath = false;
};

// The bytes of a record (a few hundred); empty when it cannot be read or is far larger than any record.
std::string smallFileBytes(const std::wstring& path);

// The current user's Recycle Bin folder on the volume of path; empty when it is not known.
std::string volumeBinFolder(const std::string& path);
// The items of the Recycle Bin folder binFolder whose record says they were deleted from path.
std::vector<BinItem> volumeBinItems(const std::string& binFolder, const std::string& path);
// Under Wine, the items of its Recycle Bin that were deleted from path; elsewhere none.
std::vector<BinItem> wineBinItems(const std::string& path);

// Puts back at path the one of items that is the file stamp, its record removed; never replaces a file at
// path. Where the volume gave the file a new index as it moved (FAT), the one item of the stamp's size and time.
FileResult restoreFromBinItems(
    const std::string& path, const FileStamp& stamp, const std::vector<BinItem>& items, bool move = true);

} // namespace modFiles::detail
