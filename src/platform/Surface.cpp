#include "platform/Surface.h"

#include "platform/PageRelease.h"

#include <algorithm>
#include <cassert>

namespace {

struct Span1D
{
    int first; // first index inside both ranges
    int count; // how many, 0 when nothing overlaps
};

// Where a run of n cells starting at pos overlaps [0, limit).
Span1D clipRun(int pos, int n, int limit)
{
    const long long begin = std::max<long long>(pos, 0);
    const long long end = std::min<long long>(static_cast<long long>(pos) + n, limit);
    if (end <= begin)
        return {0, 0};
    return {static_cast<int>(begin), static_cast<int>(end - begin)};
}

} // namespace

Surface::Surface(int width, int height, uint32_t fill)
{
    reset(width, height, fill);
}

// The size changes only once the pixels are there: a surface that cannot get its memory stays as it was.
void Surface::reset(int width, int height, uint32_t fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill & 0x00FFFFFFu);
    m_width = width;
    m_height = height;
}

void Surface::resizeForOverwrite(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    m_pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    m_width = width;
    m_height = height;
}

void Surface::discard()
{
    platform::discardPages(m_pixels.data(), m_pixels.capacity() * sizeof(uint32_t));
    *this = Surface();
}

void Surface::fill(uint32_t colour)
{
    std::fill(m_pixels.begin(), m_pixels.end(), colour & 0x00FFFFFFu);
}

uint32_t Surface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void Surface::setPixel(int x, int y, uint32_t colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = colour & 0x00FFFFFFu;
}

std::span<const uint32_t> Surface::row(int y) const
{
    assert(y >= 0 && y < m_height);
    return std::span<const uint32_t>(m_pixels).subspan(static_cast<std::size_t>(y) * m_width, m_width);
}

std::span<uint32_t> Surface::row(int y)
{
    assert(y >= 0 && y < m_height);
    return std::span<uint32_t>(m_pixels).subspan(static_cast<std::size_t>(y) * m_width, m_width);
}

const uint8_t* Surface::bytes() const
{
    return reinterpret_cast<const uint8_t*>(m_pixels.data());
}

void Surface::putPixels(int x, int y, int w, int h, std::span<const uint32_t> block)
{
    if (w <= 0 || h <= 0 || block.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return;
    const Span1D cols = clipRun(x, w, m_width);
    const Span1D rows = clipRun(y, h, m_height);
    for (int dy = 0; dy < rows.count; ++dy) {
        const int sy = rows.first + dy - y;
        const uint32_t* src = block.data() + static_cast<std::size_t>(sy) * w + (cols.first - x);
        uint32_t* dst = m_pixels.data() + static_cast<std::size_t>(rows.first + dy) * m_width + cols.first;
        for (int i = 0; i < cols.count; ++i)
            dst[i] = src[i] & 0x00FFFFFFu;
    }
}

void Surface::getPixels(int x, int y, int w, int h, std::span<uint32_t> block) const
{
    if (w <= 0 || h <= 0 || block.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return;
    std::fill(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(w) * h, 0u);
    const Span1D cols = clipRun(x, w, m_width);
    const Span1D rows = clipRun(y, h, m_height);
    for (int dy = 0; dy < rows.count; ++dy) {
        const int sy = rows.first + dy - y;
        uint32_t* dst = block.data() + static_cast<std::size_t>(sy) * w + (cols.first - x);
        const uint32_t* src = m_pixels.data() + static_cast<std::size_t>(rows.first + dy) * m_width + cols.first;
        std::copy(src, src + cols.count, dst);
    }
}
