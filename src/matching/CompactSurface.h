#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class Surface;

// A comparison surface kept as runs of equal pixels, for a picture too large to keep as it is whose rows
// are mostly one colour or repeat one another (a short image stream leaves all rows below it alike). It
// gives back exactly the surface it was made from.
class CompactSurface final
{
public:
    // nullopt when the runs would take more than maxBytes (then the picture is not worth keeping this way).
    [[nodiscard]] static std::optional<CompactSurface> make(const Surface& surface, std::size_t maxBytes);

    // Makes out the surface this was made from, reusing its buffer.
    void expandInto(Surface& out) const;
    [[nodiscard]] std::size_t byteCount() const;

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    // Writes row y's width() pixels to out.
    void drawRow(int y, uint32_t* out) const;
    // Whether row y is the row above it, shared as such (y > 0).
    [[nodiscard]] bool repeatsRowAbove(int y) const
    {
        return y > 0 && m_rowStart[static_cast<std::size_t>(y)] == m_rowStart[static_cast<std::size_t>(y) - 1];
    }

private:
    int m_width = 0;
    int m_height = 0;
    // (length, pixel) pairs, row after row; a row's lengths add up to the width.
    std::vector<uint32_t> m_runs;
    // Where each row's runs start; a row equal to the one above shares its runs.
    std::vector<uint32_t> m_rowStart;
};
