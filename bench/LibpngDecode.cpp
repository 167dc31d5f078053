#include "LibpngDecode.h"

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

} // namespace

std::size_t decodeWithLibpng(
    const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out, std::vector<png_bytep>& rowPointers, LibpngRows rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_palette_to_rgb(png);
        png_set_tRNS_to_alpha(png);
    }
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (colorType & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rows == LibpngRows::Fresh)
        out = std::vector<uint8_t>(rowBytes * h);
    else
        out.resize(rowBytes * h);
    rowPointers.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rowPointers[y] = out.data() + y * rowBytes;
    png_read_image(png, rowPointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return static_cast<std::size_t>(w) * h;
}
