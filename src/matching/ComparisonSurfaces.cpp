#include "matching/ComparisonSurfaces.h"

#include "png/cPNG.h"

void ShowInCompareBox(const cPNG& decoder, Surface& surface)
{
    // Resizing refills the whole surface, so nothing of a larger earlier texture survives.
    surface.reset(decoder.Width(), decoder.Height(), Surface::kWhite);
    decoder.DrawToDC(surface, 0, 0);
}

void ComparisonSurfaces::ShowInCompareBox(int side, const cPNG& decoder)
{
    ::ShowInCompareBox(decoder, surface(side));
}
