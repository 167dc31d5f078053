// quillon-decode FILE: decodes FILE, draws it at (0, 0) onto a white surface of its size, as a comparison
// surface is drawn, and writes that surface to standard output as a binary PPM (P6). The exit status is the
// load's result code (0 loaded, 1 missing, 2 cannot open, 3 not an acceptable PNG); 64 for a usage
// error and 74 when standard output cannot be written.

#include "platform/ProgramArguments.h"
#include "platform/Surface.h"
#include "png/cPNG.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 64;
constexpr int kOutputError = 74;

bool writePpm(const Surface& surface, std::FILE* out)
{
    const std::string head
        = "P6\n" + std::to_string(surface.width()) + " " + std::to_string(surface.height()) + "\n255\n";
    if (std::fwrite(head.data(), 1, head.size(), out) != head.size())
        return false;
    std::vector<uint8_t> row(static_cast<std::size_t>(surface.width()) * 3);
    for (int y = 0; y < surface.height(); ++y) {
        const auto pixels = surface.row(y);
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            row[3 * x] = static_cast<uint8_t>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(pixels[x]);
        }
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size())
            return false;
    }
    return std::fflush(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = platform::programArguments(argc, argv);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: quillon-decode FILE\n");
        return kUsageError;
    }
    const std::string& fileName = arguments.front();
    platform::binaryStandardOutput();
    cPNG png;
    const int code = png.LoadPNGFile(fileName);
    if (code != 0) {
        const std::string_view reason = pngErrorText(png.lastError());
        std::fprintf(
            stderr, "quillon-decode: %s: %.*s\n", fileName.c_str(), static_cast<int>(reason.size()), reason.data());
        return code;
    }
    Surface surface(png.Width(), png.Height(), Surface::kWhite);
    png.DrawToDC(surface, 0, 0);
    if (!writePpm(surface, stdout)) {
        std::fprintf(stderr, "quillon-decode: cannot write the picture to standard output\n");
        return kOutputError;
    }
    return 0;
}
