#pragma once

#include <cstdint>
#include <vector>

class CompactSurface;
class Surface;

// A comparison surface as a comparison reads it, row by row: the surface itself, or the runs it is kept as,
// drawn a row at a time, so that a huge picture kept as runs is compared without being made whole again.
class PictureRows final
{
public:
    explicit PictureRows(const Surface& surface)
        : m_surface(&surface)
    { }
    explicit PictureRows(const CompactSurface& runs)
        : m_runs(&runs)
    { }

    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] const Surface* surface() const { return m_surface; }
    // Row y's pixels: the surface's own, or the runs drawn into buffer (made width() pixels long).
    [[nodiscard]] const uint32_t* row(int y, std::vector<uint32_t>& buffer) const;
    // Whether row y is known to be the row above it (the runs say so; a surface never does).
    [[nodiscard]] bool repeatsRowAbove(int y) const;

private:
    const Surface* m_surface = nullptr;
    const CompactSurface* m_runs = nullptr;
};

// CompareImage of two pictures in either form: the same verdict as for the surfaces they stand for.
[[nodiscard]] bool ComparePictures(const PictureRows& a, const PictureRows& b, uint8_t tolerance, bool ignoreStretch);
