#pragma once

#include <string>

class TextureEntry;

// What a list entry stands for on disk, as its context menu copies and opens it (native path bytes).

// A texture's file; a folder entry's folder: the folder of its first texture, found at any depth (a folder
// entry holds at least one texture somewhere below it, or it would not have been added). Empty when none.
[[nodiscard]] std::string entryPath(const TextureEntry& entry);

// The folder to open for the entry: a folder entry's own, a texture's containing folder.
[[nodiscard]] std::string entryFolder(const TextureEntry& entry);
