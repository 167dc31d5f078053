#include "matching/PictureRows.h"

#include "matching/CompactSurface.h"
#include "matching/modCompareImage.h"
#include "platform/Surface.h"

int PictureRows::width() const
{
    return m_surface != nullptr ? m_surface->width() : m_runs->width();
}

int PictureRows::height() const
{
    return m_surface != nullptr ? m_surface->height() : m_runs->height();
}

const uint32_t* PictureRows::row(int y, std::vector<uint32_t>& buffer) const
{
    if (m_surface != nullptr)
        return m_surface->row(y).data();
    buffer.resize(static_cast<std::size_t>(m_runs->width()));
    m_runs->drawRow(y, buffer.data());
    return buffer.data();
}

bool PictureRows::repeatsRowAbove(int y) const
{
    return m_runs != nullptr && m_runs->repeatsRowAbove(y);
}

bool ComparePictures(const PictureRows& a, const PictureRows& b, uint8_t tolerance, bool ignoreStretch)
{
    if (a.surface() != nullptr && b.surface() != nullptr)
        return CompareImage(*a.surface(), *b.surface(), tolerance, ignoreStretch);
    if (!sizesCanMatch(a.width(), a.height(), b.width(), b.height(), ignoreStretch))
        return false;
    const int32_t rows = comparedRows(a.height(), b.height());
    const auto width = static_cast<std::size_t>(a.width());
    // A row of runs that repeats the row above is still in its buffer from then.
    const auto rowOf = [](const PictureRows& picture, int32_t y, std::vector<uint32_t>& buffer) {
        return !buffer.empty() && picture.repeatsRowAbove(y) ? buffer.data() : picture.row(y, buffer);
    };
    std::vector<uint32_t> rowA;
    std::vector<uint32_t> rowB;
    for (int32_t y = 0; y < rows; ++y) {
        // Two rows that repeat the rows above them, which were within the tolerance, are too.
        if (a.repeatsRowAbove(y) && b.repeatsRowAbove(y))
            continue;
        if (!RowWithinTolerance(rowOf(a, y, rowA), rowOf(b, y, rowB), width, tolerance))
            return false;
    }
    return true;
}
