#include "LibpngOracle.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct MemoryReader
{
    const uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > r->size - r->pos)
        png_error(png, "read past end");
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

void quietWarning(png_structp, png_const_charp) { }

struct Decoded
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::size_t rowBytes = 0;
    int channels = 0;
};

// Only plain data lives across the setjmp; rows is sized by the caller through the callback below.
bool runLibpng(MemoryReader& reader, bool ignoreCrc, Decoded& out, std::vector<uint8_t>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep>* rowPointers = new std::vector<png_bytep>();
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete rowPointers;
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    if (ignoreCrc)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.rowBytes = png_get_rowbytes(png, info);
    out.channels = png_get_channels(png, info);
    rows.assign(out.rowBytes * out.height, 0);
    rowPointers->resize(out.height);
    for (png_uint_32 y = 0; y < out.height; ++y)
        (*rowPointers)[y] = rows.data() + y * out.rowBytes;
    png_read_image(png, rowPointers->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete rowPointers;
    return true;
}

} // namespace

OracleImage decodeWithLibpng(std::span<const uint8_t> bytes, bool ignoreCrc)
{
    OracleImage result;
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    Decoded d;
    std::vector<uint8_t> rows;
    if (!runLibpng(reader, ignoreCrc, d, rows) || (d.channels != 3 && d.channels != 4))
        return result;
    result.ok = true;
    result.width = static_cast<int>(d.width);
    result.height = static_cast<int>(d.height);
    result.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
    for (png_uint_32 y = 0; y < d.height; ++y) {
        const uint8_t* row = rows.data() + y * d.rowBytes;
        for (png_uint_32 x = 0; x < d.width; ++x) {
            const uint8_t* p = row + x * static_cast<std::size_t>(d.channels);
            const uint32_t a = d.channels == 4 ? p[3] : 255;
            auto over = [a](uint32_t src) { return ((255 - a) * 255 + a * src + 255) / 256; };
            result.pixels[static_cast<std::size_t>(y) * d.width + x]
                = (over(p[0]) << 16) | (over(p[1]) << 8) | over(p[2]);
        }
    }
    return result;
}
