#pragma once

#include "platform/Surface.h"

#include <functional>
#include <string>
#include <utility>

class cPNG;

// Draws the decoder's current image into a comparison surface: the surface becomes the image's
// Width × Height, all white, and the image is drawn at (0, 0) over it, so transparent pixels read back white.
// rowDone(y), when given, is called for every row from the top once it is final.
void ShowInCompareBox(const cPNG& decoder, Surface& surface, const std::function<void(int)>& rowDone = {});

// The window's two comparison surfaces (0 = Source side, 1 = Match side) and their tags ("OK" once the
// preview has drawn a texture into that side, "" otherwise). They keep their pixels until drawn again.
class ComparisonSurfaces final
{
public:
    [[nodiscard]] Surface& surface(int side) { return m_surfaces[sideOf(side)]; }
    [[nodiscard]] const Surface& surface(int side) const { return m_surfaces[sideOf(side)]; }
    [[nodiscard]] const std::string& tag(int side) const { return m_tags[sideOf(side)]; }
    void setTag(int side, std::string tag) { m_tags[sideOf(side)] = std::move(tag); }

    // ShowInCompareBox(decoder, surface(side)).
    void ShowInCompareBox(int side, const cPNG& decoder);

private:
    static int sideOf(int side) { return side == 0 ? 0 : 1; }

    Surface m_surfaces[2];
    std::string m_tags[2];
};
