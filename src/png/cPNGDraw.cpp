#include "png/cPNG.h"

#include "platform/Surface.h"
#include "png/DibRowPainter.h"

#include <algorithm>
#include <vector>

namespace {

// Draws pixels [x0, x0 + n) of image rows onto output rows, over the background row for images with alpha.
class RowDrawer
{
public:
    explicit RowDrawer(const DecodedImage& img)
        : m_img(img)
        , m_stride(img.rowStride())
        , m_painter(img.header.bitCount, img.palette)
    { }

    // Whether the image holds pixels in a layout this drawer knows.
    [[nodiscard]] bool drawable() const
    {
        return !m_img.isEmpty() && m_painter.knownDepth()
            && static_cast<uint64_t>(m_stride) * static_cast<uint64_t>(m_img.header.height) <= m_img.pixels.size();
    }
    [[nodiscard]] bool blends() const { return m_painter.blends(); }

    // Row y counts from the top; out may be the background row itself.
    void draw(int64_t y, int64_t x0, std::size_t n, const uint32_t* background, uint32_t* out) const
    {
        // Stored bottom-up.
        const uint8_t* row = m_img.pixels.data() + static_cast<std::size_t>((m_img.header.height - 1 - y) * m_stride);
        m_painter.paint(row, static_cast<std::size_t>(x0), n, background, out);
    }

private:
    const DecodedImage& m_img;
    int64_t m_stride;
    DibRowPainter m_painter;
};

} // namespace

void cPNG::DrawToDC(Surface& dc, int X, int Y) const
{
    const RowDrawer drawer(m_image);
    if (!drawer.drawable())
        return;
    const int64_t w = m_image.header.width;
    const int64_t h = m_image.header.height;

    // The part of the image that lands on the surface.
    const int64_t x0 = std::max<int64_t>(0, -int64_t{X});
    const int64_t x1 = std::min<int64_t>(w, int64_t{dc.width()} - X);
    const int64_t y0 = std::max<int64_t>(0, -int64_t{Y});
    const int64_t y1 = std::min<int64_t>(h, int64_t{dc.height()} - Y);
    if (x1 <= x0 || y1 <= y0)
        return;
    const auto n = static_cast<std::size_t>(x1 - x0);
    const int dx = static_cast<int>(X + x0);
    std::vector<uint32_t> line(n);
    for (int64_t y = y0; y < y1; ++y) {
        const int dy = static_cast<int>(Y + y);
        if (drawer.blends())
            dc.getPixels(dx, dy, static_cast<int>(n), 1, line);
        drawer.draw(y, x0, n, line.data(), line.data());
        dc.putPixels(dx, dy, static_cast<int>(n), 1, line);
    }
}

bool cPNG::DrawOverWhite(Surface& surface, const std::function<void(int)>& rowDone) const
{
    const RowDrawer drawer(m_image);
    if (!drawer.drawable())
        return false;
    const int w = static_cast<int>(m_image.header.width);
    const int h = static_cast<int>(m_image.header.height);
    surface.resizeForOverwrite(w, h);
    const auto n = static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        uint32_t* out = surface.row(y).data();
        if (drawer.blends())
            std::fill(out, out + n, Surface::kWhite);
        drawer.draw(y, 0, n, out, out);
        if (rowDone)
            rowDone(y);
    }
    return true;
}
