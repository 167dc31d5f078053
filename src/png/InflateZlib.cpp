#include "png/Adler32.h"
#include "png/InflateEngines.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

// What zlib's uncompress() accepts, with the check value worked out here rather than byte by byte by zlib.
std::size_t inflateWithZlib(std::span<const uint8_t> compressed, uint8_t* out, std::size_t room)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    (void)inflateValidate(&stream, 0);
    constexpr std::size_t kMost = std::numeric_limits<uInt>::max();
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.next_out = out;
    std::size_t inLeft = compressed.size();
    std::size_t outLeft = room;
    int rc = Z_OK;
    do {
        if (stream.avail_out == 0) {
            stream.avail_out = static_cast<uInt>(std::min(outLeft, kMost));
            outLeft -= stream.avail_out;
        }
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(std::min(inLeft, kMost));
            inLeft -= stream.avail_in;
        }
        rc = inflate(&stream, Z_NO_FLUSH);
    } while (rc == Z_OK);
    const std::size_t produced = static_cast<std::size_t>(stream.total_out);
    // At the stream's end zlib has just read the check value: the four bytes before where it stopped.
    const Bytef* end = stream.next_in;
    const std::size_t read = static_cast<std::size_t>(end - compressed.data());
    (void)inflateEnd(&stream);
    if (rc != Z_STREAM_END || read < 6)
        return 0;
    const uint32_t expected
        = (uint32_t{end[-4]} << 24) | (uint32_t{end[-3]} << 16) | (uint32_t{end[-2]} << 8) | end[-1];
    return Adler32(std::span<const uint8_t>(out, produced)) == expected ? produced : 0;
}
