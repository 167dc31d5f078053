#include "matching/CompactSurface.h"

#include "platform/Surface.h"

#include <algorithm>
#include <cstring>

std::optional<CompactSurface> CompactSurface::make(const Surface& surface, std::size_t maxBytes)
{
    CompactSurface compact;
    compact.m_width = surface.width();
    compact.m_height = surface.height();
    const auto width = static_cast<std::size_t>(surface.width());
    const std::size_t maxRuns = maxBytes / sizeof(uint32_t);
    compact.m_rowStart.reserve(static_cast<std::size_t>(surface.height()));
    if (compact.m_rowStart.capacity() > maxRuns)
        return std::nullopt;
    for (int y = 0; y < surface.height(); ++y) {
        const uint32_t* row = surface.row(y).data();
        if (y > 0 && std::memcmp(row, surface.row(y - 1).data(), width * sizeof(uint32_t)) == 0) {
            compact.m_rowStart.push_back(compact.m_rowStart.back());
            continue;
        }
        compact.m_rowStart.push_back(static_cast<uint32_t>(compact.m_runs.size()));
        for (std::size_t x = 0; x < width;) {
            std::size_t end = x + 1;
            while (end < width && row[end] == row[x])
                ++end;
            compact.m_runs.push_back(static_cast<uint32_t>(end - x));
            compact.m_runs.push_back(row[x]);
            // Given up as soon as it is clear that the runs take more than the raw rows would be worth.
            if (compact.m_runs.size() + compact.m_rowStart.capacity() > maxRuns)
                return std::nullopt;
            x = end;
        }
    }
    compact.m_runs.shrink_to_fit();
    return compact;
}

void CompactSurface::expandInto(Surface& out) const
{
    out.resizeForOverwrite(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = out.row(y).data();
        if (repeatsRowAbove(y))
            std::memcpy(row, out.row(y - 1).data(), static_cast<std::size_t>(m_width) * sizeof(uint32_t));
        else
            drawRow(y, row);
    }
}

void CompactSurface::drawRow(int y, uint32_t* out) const
{
    std::size_t x = 0;
    for (std::size_t r = m_rowStart[static_cast<std::size_t>(y)]; x < static_cast<std::size_t>(m_width); r += 2) {
        std::fill_n(out + x, m_runs[r], m_runs[r + 1]);
        x += m_runs[r];
    }
}

std::size_t CompactSurface::byteCount() const
{
    return sizeof(CompactSurface) + (m_runs.capacity() + m_rowStart.capacity()) * sizeof(uint32_t);
}
