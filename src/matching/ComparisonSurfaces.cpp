#include "matching/ComparisonSurfaces.h"

#include "png/cPNG.h"

void ShowInCompareBox(const cPNG& decoder, Surface& surface, const std::function<void(int)>& rowDone)
{
    // Every pixel is drawn anew, so nothing of an earlier texture survives.
    if (decoder.image().header.width == decoder.Width() && decoder.image().header.height == decoder.Height()
        && decoder.DrawOverWhite(surface, rowDone))
        return;
    surface.reset(decoder.Width(), decoder.Height(), Surface::kWhite);
    decoder.DrawToDC(surface, 0, 0);
    if (rowDone) {
        for (int y = 0; y < surface.height(); ++y)
            rowDone(y);
    }
}

void ComparisonSurfaces::ShowInCompareBox(int side, const cPNG& decoder)
{
    ::ShowInCompareBox(decoder, surface(side));
}
