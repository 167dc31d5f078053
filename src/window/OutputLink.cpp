#include "window/OutputLink.h"

#include "files/modFiles.h"

bool outputLinkOpens(bool captionEnabled, const std::string& typedFolder)
{
    return captionEnabled && modFiles::IsFolder(typedFolder);
}
