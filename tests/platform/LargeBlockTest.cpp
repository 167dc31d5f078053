// The large buffers' own blocks: every byte of each is there, blocks do not overlap, and a surface that
// grows past the huge-page size keeps what it holds through resizing and copying.
#include "platform/LargeBlock.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using platform::kHugeBytes;

TEST(LargeBlock, EveryByteOfBlocksAroundTheHugePageSizeIsTheirsAlone)
{
    const std::vector<std::size_t> sizes
        = {0, 1, 4095, kHugeBytes - 1, kHugeBytes, kHugeBytes + 1, 3 * kHugeBytes + 4097};
    std::vector<platform::LargeBytes> blocks;
    for (const std::size_t bytes : sizes) {
        blocks.push_back(platform::allocateLargeBytes(bytes));
        ASSERT_NE(blocks.back(), nullptr) << bytes;
        std::fill_n(blocks.back().get(), bytes, static_cast<std::uint8_t>(blocks.size()));
    }
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        const std::uint8_t* const p = blocks[k].get();
        EXPECT_TRUE(std::all_of(p, p + sizes[k], [&](std::uint8_t b) { return b == k + 1; })) << sizes[k];
    }
    blocks.clear(); // each given back with its own size
    platform::freeLarge(nullptr, kHugeBytes);
}

TEST(LargeBlock, ASurfaceGrowingPastTheHugePageSizeKeepsItsPixels)
{
    Surface surface(256, 256, 0x00123456u); // below the huge-page size
    surface.setPixel(255, 255, 0x00ABCDEFu);
    surface.reset(1024, 1024, 0x00010203u); // 4 MiB: a block of its own
    surface.setPixel(1023, 1023, 0x00FEDCBAu);
    const Surface copy = surface;
    surface.resizeForOverwrite(2048, 1024); // grows again; the copy keeps its own block
    surface.fill(0);
    EXPECT_EQ(copy.pixel(0, 0), 0x00010203u);
    EXPECT_EQ(copy.pixel(1023, 1023), 0x00FEDCBAu);
    EXPECT_EQ(std::count(copy.pixels().begin(), copy.pixels().end(), 0x00010203u), 1024 * 1024 - 1);
    EXPECT_EQ(surface.pixel(2047, 1023), 0u);
    surface = copy;
    EXPECT_EQ(surface.pixel(1023, 1023), 0x00FEDCBAu);
}
