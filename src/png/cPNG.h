#pragma once

#include "files/FileIdentity.h"
#include "files/FileStamp.h"
#include "files/modFiles.h"
#include "png/ChunkTable.h"
#include "png/DecodedImage.h"
#include "png/Inflate.h"
#include "png/PngError.h"
#include "png/PngHeader.h"
#include "png/PngLimits.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Surface;
struct ImageLayout;

// Where the image's bytes lie in the file being loaded.
struct PngImageSources
{
    std::span<const uint8_t> plte; // the first PLTE chunk's data
    std::span<const uint8_t> trns; // the first tRNS chunk's data
    std::vector<std::span<const uint8_t>> idat; // every IDAT chunk's data, in file order
    // The file's bytes when the load may write over them (it read the file itself): several IDAT chunks are
    // then joined where they lie, instead of into a fresh buffer. Empty otherwise.
    std::span<uint8_t> writable;
};

// The PNG decoder: reads a file's chunks strictly, inflates and unfilters the image data and converts it
// to a bottom-up bitmap that DrawToDC puts onto a Surface, compositing alpha over what is there. One
// object serves any number of loads; it holds no global state, so each thread may own one.
class cPNG final
{
public:
    // ChunkFound(ChkName, ChkLength, ChkData, ChkCRC): once per accepted chunk, IEND included.
    using ChunkFoundHandler = std::function<void(const std::string&, int32_t, std::span<const uint8_t>, int32_t)>;
    // LoadProgress(Max, Value): Max is 4; Value 0 signature, 1 chunk table, 2 inflated, 3 unfiltered, 4 done.
    using LoadProgressHandler = std::function<void(int, int)>;

    // 0 loaded, 1 missing (length unreadable), 2 cannot open, 3 not an acceptable PNG.
    [[nodiscard]] int LoadPNGFile(const std::string& FileName);
    // The same checks and decode from bytes in memory (what LoadPNGFile uses after reading the file): 0 or 3.
    [[nodiscard]] int LoadPNGData(std::span<const uint8_t> bytes);
    // LoadPNGFile and LoadPNGData with the image drawn over white straight onto surface, as DrawOverWhite
    // would draw it after a load, each row as soon as it is unfiltered; rowDone(y) once row y is final. No
    // bitmap is made and no chunk is kept: a successful load leaves the header and the surface, with the
    // image and the chunk table as releaseImage leaves them. A failed one changes nothing, the surface
    // included, unless rowDone itself ran out of memory part-way (the load then fails as OutOfMemory).
    [[nodiscard]] int LoadPNGFileOverWhite(
        const std::string& FileName, Surface& surface, const std::function<void(int)>& rowDone = {});
    [[nodiscard]] int LoadPNGDataOverWhite(
        std::span<const uint8_t> bytes, Surface& surface, const std::function<void(int)>& rowDone = {});
    // What the last LoadPNGFile reached (links followed), whatever the outcome; empty when nothing was found
    // there.
    [[nodiscard]] const std::optional<modFiles::FileIdentity>& lastFileId() const { return m_lastFileId; }
    // What the last LoadPNGFile opened and read, taken from the open file; empty when it opened nothing.
    [[nodiscard]] const std::optional<modFiles::FileStamp>& lastFileStamp() const { return m_lastFileStamp; }
    // Detailed reason of the last failed load; None after a successful one.
    [[nodiscard]] PngError lastError() const { return m_lastError; }

    [[nodiscard]] int Width() const { return m_header.Width; }
    [[nodiscard]] int Height() const { return m_header.Height; }
    // As stored in the file: a 16-bit file reports 16 although its image is reduced to 8 bits.
    [[nodiscard]] int BitDepth() const { return m_header.BitDepth; }
    [[nodiscard]] int ColorType() const { return m_header.ColorType; }
    [[nodiscard]] bool Interlaced() const { return m_header.Interlace != 0; }
    [[nodiscard]] const PngHeader& header() const { return m_header; }

    // Draws the image 1:1 with its top-left corner at (X, Y), clipped at the surface's edges. Images with
    // alpha are composited over the surface's pixels; the others replace them. The empty image draws nothing.
    void DrawToDC(Surface& dc, int X, int Y) const;
    // Makes surface the image's own size and draws the image over white on it, as DrawToDC would onto a
    // white surface, row by row from the top; rowDone(y) is called as soon as row y is finished, while it
    // is still in the cache. False, with the surface untouched, when there is no image to draw.
    bool DrawOverWhite(Surface& surface, const std::function<void(int)>& rowDone = {}) const;

    [[nodiscard]] const DecodedImage& image() const { return m_image; }
    // Lets go of the decoded image and the chunk table, as a fresh object holds none (Width() and the other
    // header properties stay): for a caller done with them, so that they do not sit beside the next load's.
    void releaseImage();
    // releaseImage, and the buffers kept from load to load given back with their pages (see discardPages).
    void discardBuffers();

    // The chunk table of the last successful load.
    [[nodiscard]] bool ChunkExists(std::string_view key) const { return m_chunks.ChunkExists(key); }
    [[nodiscard]] const PNGCHUNK* chunk(std::string_view key) const { return m_chunks.chunk(key); }
    [[nodiscard]] const ChunkTable& chunks() const { return m_chunks; }

    void setChunkFoundHandler(ChunkFoundHandler handler) { m_chunkFound = std::move(handler); }
    void setLoadProgressHandler(LoadProgressHandler handler) { m_loadProgress = std::move(handler); }

    void setLimits(const PngLimits& limits) { m_limits = limits; }
    [[nodiscard]] const PngLimits& limits() const { return m_limits; }

private:
    // Where a load draws instead of making the image (the ...OverWhite loads).
    struct OverWhite
    {
        Surface& surface;
        const std::function<void(int)>& rowDone;
    };

    // Runs load with m_overWhite pointing at target, and clears it however load ends.
    template <class Load> int withOverWhite(const OverWhite& target, Load load)
    {
        m_overWhite = &target;
        struct Reset
        {
            const OverWhite*& slot;
            ~Reset() { slot = nullptr; }
        } reset{m_overWhite};
        return load();
    }
    [[nodiscard]] int loadPNGFile(const std::string& FileName);
    // writable: bytes again, when the load may write over them (see PngImageSources::writable), else empty.
    [[nodiscard]] PngError load(std::span<const uint8_t> bytes, std::span<uint8_t> writable = {});
    [[nodiscard]] int loadData(std::span<const uint8_t> bytes, std::span<uint8_t> writable);
    // The image of a checked file into out, or drawn onto m_overWhite's surface when that is set.
    [[nodiscard]] PngError decodeImage(
        const PngHeader& header, const ImageLayout& layout, const PngImageSources& sources, DecodedImage& out);
    void raiseProgress(int value) const;

    PngHeader m_header;
    ChunkTable m_chunks;
    DecodedImage m_image;
    PngError m_lastError = PngError::None;
    std::optional<modFiles::FileIdentity> m_lastFileId;
    std::optional<modFiles::FileStamp> m_lastFileStamp;
    PngLimits m_limits;
    const OverWhite* m_overWhite = nullptr;
    ChunkFoundHandler m_chunkFound;
    LoadProgressHandler m_loadProgress;
    // The inflate buffer, reused from load to load while it stays below kScratchKeepBytes.
    static constexpr std::size_t kScratchKeepBytes = std::size_t{20} << 20; // a 2048 x 2048 RGBA texture
    InflatedData m_scratch;
    // The file's bytes, read into the same buffer from load to load while it stays below kFileKeepBytes.
    static constexpr std::size_t kFileKeepBytes = std::size_t{1} << 20;
    modFiles::FileBytes m_file;
};
