#pragma once

class RunHost;
class TextureEntry;
class cPNG;

// LoadTextureFile: decodes the entry's file (its Tag) into decoder. On failure it appends the time-stamped
// line "] [!] Error loading file'<Text>'!" and returns false, leaving the thumbnail alone. On success, with
// showThumbnail, it shows the texture in the thumbnail of list listIndex; returns true.
[[nodiscard]] bool LoadTextureFile(
    RunHost& host, cPNG& decoder, int listIndex, const TextureEntry& entry, bool showThumbnail);

// The time-stamped line of LoadTextureFile's failure, for a loop that decoded the file elsewhere.
void ReportLoadError(RunHost& host, const TextureEntry& entry);
