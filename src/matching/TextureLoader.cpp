#include "matching/TextureLoader.h"

#include "lists/TextureEntry.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"
#include "png/cPNG.h"

bool LoadTextureFile(RunHost& host, cPNG& decoder, int listIndex, const TextureEntry& entry, bool showThumbnail)
{
    if (decoder.LoadPNGFile(entry.Tag()) != 0) {
        host.appendReport(ReportLine(host.timeOfDay(),
            QStringLiteral("] [!] Error loading file'") + displayText(entry.Text()) + QStringLiteral("'!")));
        return false;
    }
    if (showThumbnail)
        host.showThumbnail(listIndex, decoder, displayText(entry.Text()));
    return true;
}
