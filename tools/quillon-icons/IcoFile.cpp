#include "IcoFile.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdint>

namespace {

// Pictures from this width on are stored as PNG.
constexpr int kPngFrom = 64;

void put16(QByteArray& out, int value)
{
    const auto v = qToLittleEndian(static_cast<std::uint16_t>(value));
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void put32(QByteArray& out, qint64 value)
{
    const auto v = qToLittleEndian(static_cast<std::uint32_t>(value));
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A bitmap as an icon holds it: the header counts the colour rows and the mask rows, rows run bottom-up, the
// colours are straight (not premultiplied) BGRA, and the 1-bit mask marks the fully transparent pixels.
QByteArray bitmapBytes(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const int maskStride = ((size + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, size);
    put32(out, 2 * size);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<qint64>(size) * size * 4 + static_cast<qint64>(maskStride) * size);
    for (int k = 0; k < 4; ++k)
        put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = row[x];
            out.append(static_cast<char>(qBlue(pixel)));
            out.append(static_cast<char>(qGreen(pixel)));
            out.append(static_cast<char>(qRed(pixel)));
            out.append(static_cast<char>(qAlpha(pixel)));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(mask);
    }
    return out;
}

} // namespace

QByteArray icoFile(const std::vector<QImage>& images)
{
    std::vector<QByteArray> bodies;
    for (const QImage& image : images)
        bodies.push_back(image.width() >= kPngFrom ? pngBytes(image) : bitmapBytes(image));
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<int>(images.size()));
    qint64 offset = 6 + 16 * static_cast<qint64>(images.size());
    for (std::size_t k = 0; k < images.size(); ++k) {
        // A width of 256 is written as 0.
        const int size = images[k].width();
        out.append(static_cast<char>(size % 256));
        out.append(static_cast<char>(size % 256));
        out.append('\0');
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, bodies[k].size());
        put32(out, offset);
        offset += bodies[k].size();
    }
    for (const QByteArray& body : bodies)
        out.append(body);
    return out;
}
