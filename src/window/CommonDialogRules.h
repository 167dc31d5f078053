#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The common dialogs' own rules, apart from the dialogs: the flags each dialog asks with, how several chosen
// names travel (joined by NUL characters), the folder and file title remembered after a choice, and the
// filter's "description\0pattern" pairs. Paths are native bytes, texts UTF-8.
namespace DialogFlags {
// The values of the classic open/save record.
inline constexpr uint32_t kOverwritePrompt = 0x2;
inline constexpr uint32_t kNoValidate = 0x100;
inline constexpr uint32_t kPathMustExist = 0x800;
inline constexpr uint32_t kFileMustExist = 0x1000;
inline constexpr uint32_t kCreatePrompt = 0x2000;
inline constexpr uint32_t kExplorerMultiSelect = 0x80200;
} // namespace DialogFlags

// The open dialog's flags: those set beforehand (the path must exist when none are), then a folder pick
// takes any name and a file pick wants an existing file; a multiple selection adds its own.
[[nodiscard]] uint32_t openDialogFlags(uint32_t set, bool selectFolder, bool multiSelection);
// The save dialog's flags: those set beforehand, else overwrite and create prompts and an existing path.
[[nodiscard]] uint32_t saveDialogFlags(uint32_t set);

// The open dialog's name that picks the folder it shows instead of files in it; a choice is that folder
// exactly when it is this name.
inline constexpr std::string_view kEntireFolder = "<Entire Folder>";
[[nodiscard]] inline bool choseEntireFolder(const std::string& chosen)
{
    return chosen == kEntireFolder;
}

// Several chosen names as one text, joined by NUL characters; and back.
[[nodiscard]] std::string joinNames(const std::vector<std::string>& names);
[[nodiscard]] std::vector<std::string> splitNames(const std::string& joined);

// The folder remembered after an open: the one the dialog gave, the root when it gave none.
[[nodiscard]] std::string folderAfterOpen(const std::string& folder);
// The file title of a saved path: its last name.
[[nodiscard]] std::string fileTitleOf(const std::string& path);
// A saved path whose last name has no extension gets "." + extension (none when extension is empty).
[[nodiscard]] std::string withExtension(const std::string& path, const std::string& extension);

// "Texture Files\0*.png;*.bmp" as the name filters a dialog lists: "Texture Files (*.png *.bmp)"; a
// description that already names its patterns in brackets is kept as it is.
[[nodiscard]] std::vector<std::string> nameFiltersOf(const std::string& filter);
