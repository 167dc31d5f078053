#pragma once

#include <string>

// The output box's caption is a link only while it has a folder to open: the caption enabled and the box's
// text, as typed (native path bytes), an existing folder. Otherwise a caption like the others.
[[nodiscard]] bool outputLinkOpens(bool captionEnabled, const std::string& typedFolder);
