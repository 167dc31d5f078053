#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// A 32-bit drawing surface that stands in for a device context with its bitmap: width x height pixels,
// each 4 bytes in memory order blue, green, red, unused (0x00RRGGBB as a little-endian uint32_t), top row
// first, rows contiguous with no padding. Drawing clips at the edges; positions may be negative.
class Surface final
{
public:
    static constexpr uint32_t kWhite = 0x00FFFFFFu;

    Surface() = default;
    Surface(int width, int height, uint32_t fill = kWhite);

    // Resizes to width x height and fills every pixel; negative sizes count as 0.
    void reset(int width, int height, uint32_t fill = kWhite);
    void fill(uint32_t colour);
    // Resizes to width x height leaving the pixels as they happen to be, for a caller that writes every
    // one of them (and their unused bytes as 0); the buffer is reused when it is large enough.
    void resizeForOverwrite(int width, int height);
    // Gives the pixels' memory back, its pages at once (see discardPages), and ends empty.
    void discard();

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }

    [[nodiscard]] uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t colour);

    [[nodiscard]] std::span<const uint32_t> row(int y) const;
    [[nodiscard]] std::span<uint32_t> row(int y);
    [[nodiscard]] std::span<const uint32_t> pixels() const { return m_pixels; }

    // The pixels as bytes (blue, green, red, unused), top row first.
    [[nodiscard]] const uint8_t* bytes() const;
    [[nodiscard]] std::size_t byteCount() const { return m_pixels.size() * 4; }

    // Puts a block of w x h pixels (rows of w, top row first) with its top-left corner at (x, y);
    // the parts outside the surface are dropped. The unused byte of each pixel is cleared.
    void putPixels(int x, int y, int w, int h, std::span<const uint32_t> block);

    // Reads the w x h area at (x, y) into block (rows of w, top row first); pixels outside the surface
    // read as 0.
    void getPixels(int x, int y, int w, int h, std::span<uint32_t> block) const;

private:
    // Leaves the pixels a resize adds as they come from the allocator: resizeForOverwrite's callers write
    // every one of them, and zeroing them first took about 3 % of a fast run.
    template <typename T> struct UninitialisedAllocator : std::allocator<T>
    {
        template <typename U> struct rebind
        {
            using other = UninitialisedAllocator<U>;
        };
        UninitialisedAllocator() = default;
        template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept { }
        template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <typename U, typename... Args> void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t, UninitialisedAllocator<uint32_t>> m_pixels;
};
