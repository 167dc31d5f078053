#include "matching/TextureLoader.h"

#include "lists/TextureEntry.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"
#include "png/cPNG.h"

void ReportLoadError(RunHost& host, const TextureEntry& entry)
{
    host.appendReport(ReportLine(host.timeOfDay(), LoadErrorMessage(entry.Text())));
}

bool LoadTextureFile(RunHost& host, cPNG& decoder, int listIndex, const TextureEntry& entry, bool showThumbnail)
{
    if (decoder.LoadPNGFile(entry.Tag()) != 0) {
        ReportLoadError(host, entry);
        return false;
    }
    if (showThumbnail)
        host.showThumbnail(listIndex, decoder, displayText(entry.Text()));
    return true;
}
