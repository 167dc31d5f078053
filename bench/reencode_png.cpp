// Re-encodes PNG files the way a new dump of the same textures differs from the last: another colour type
// (RGB for an opaque picture, RGBA with the colour of fully transparent pixels cleared otherwise), other
// filters and compression, and for some one pixel changed. Reads lines "VARIANT<TAB>IN<TAB>OUT" from the
// standard input (VARIANT a number, its bits choosing the changes) and prints one line of counts at the end.
// Only the real-texture benchmark uses it; libpng reads and writes here as the yardstick does elsewhere.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<uint8_t> rgba; // 8 bits a channel, row after row
};

bool readPng(const std::string& path, Picture& picture)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
    rows.resize(picture.height);
    for (png_uint_32 y = 0; y < picture.height; ++y)
        rows[y] = picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

bool writePng(const std::string& path, const Picture& picture, bool opaque, unsigned variant)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> rgb;
    std::vector<png_bytep> rows(picture.height);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    const int filters[] = {PNG_FILTER_NONE, PNG_ALL_FILTERS, PNG_FILTER_PAETH, PNG_FILTER_SUB};
    const int levels[] = {6, 1, 9, 3};
    png_set_filter(png, 0, filters[(variant >> 1) % 4]);
    png_set_compression_level(png, levels[(variant >> 3) % 4]);
    const bool asRgb = opaque && (variant & 1) == 0;
    png_set_IHDR(png, info, picture.width, picture.height, 8, asRgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(picture.width) * (asRgb ? 3 : 4);
    if (asRgb) {
        rgb.reserve(stride * picture.height);
        for (std::size_t k = 0; k < picture.rgba.size(); ++k) {
            if (k % 4 != 3)
                rgb.push_back(picture.rgba[k]);
        }
    }
    const uint8_t* base = asRgb ? rgb.data() : picture.rgba.data();
    for (png_uint_32 y = 0; y < picture.height; ++y)
        rows[y] = const_cast<png_bytep>(base + y * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main()
{
    std::string line;
    std::size_t written = 0;
    std::size_t edited = 0;
    std::size_t unreadable = 0;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string variantText, in, out;
        if (!std::getline(fields, variantText, '\t') || !std::getline(fields, in, '\t') || !std::getline(fields, out))
            continue;
        const unsigned variant = static_cast<unsigned>(std::stoul(variantText));
        Picture picture;
        if (!readPng(in, picture) || picture.rgba.empty()) {
            ++unreadable;
            continue;
        }
        bool opaque = true;
        for (std::size_t k = 0; k < picture.rgba.size(); k += 4) {
            if (picture.rgba[k + 3] == 0)
                picture.rgba[k] = picture.rgba[k + 1] = picture.rgba[k + 2] = 0; // drawn as the background anyway
            opaque = opaque && picture.rgba[k + 3] == 255;
        }
        // One channel of one opaque pixel moved by 64: past tolerance 8, within 128.
        if ((variant >> 5) % 10 == 0) {
            const std::size_t pixels = picture.rgba.size() / 4;
            for (std::size_t tries = 0; tries < pixels; ++tries) {
                const std::size_t at = (variant * 2654435761u + tries * 40503u) % pixels * 4;
                if (picture.rgba[at + 3] == 255) {
                    picture.rgba[at + (variant >> 8) % 3] ^= 0x40;
                    ++edited;
                    break;
                }
            }
        }
        if (writePng(out, picture, opaque, variant))
            ++written;
        else
            ++unreadable;
    }
    std::cout << "re-encoded " << written << " edited " << edited << " skipped " << unreadable << '\n';
    return 0;
}
