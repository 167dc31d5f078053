#include "png/cPNG.h"

#include "files/modFiles.h"
#include "platform/PageRelease.h"
#include "png/Checked.h"
#include "png/Deinterlace.h"
#include "png/ImageLayout.h"
#include "png/Inflate.h"
#include "png/PixelConversion.h"
#include "png/Unfilter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// SwapLong: file order (big-endian) to native.
uint32_t SwapLong(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

int32_t readSigned32(const uint8_t* p)
{
    return static_cast<int32_t>(SwapLong(p));
}

// A code below 97 ('a') counts as upper case.
bool isUpper(char c)
{
    return static_cast<unsigned char>(c) < 97;
}

bool IsCritical(const std::string& type)
{
    return isUpper(type[0]);
}

// What one load has read so far; becomes the object's only when the whole load succeeds.
struct LoadState
{
    PngHeader header;
    ChunkTable table;
    ImageLayout layout;
    int chunkCounter = 0;
    bool imageDataClosed = false;
    bool seenIhdr = false;
    bool seenPlte = false;
    bool seenIdat = false;
    int32_t plteLength = 0;
    bool seenTrns = false;
    PngImageSources sources;
};

bool validDepth(int colorType, int depth)
{
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// ParseHeader and ValidateHeader, then the size limits, before anything is sized from the header.
PngError checkIhdr(LoadState& s, std::span<const uint8_t> data, const PngLimits& limits)
{
    if (s.chunkCounter != 1)
        return PngError::IhdrNotFirst;
    if (data.size() != 13)
        return PngError::IhdrBadLength;
    PngHeader h;
    h.Width = readSigned32(data.data());
    h.Height = readSigned32(data.data() + 4);
    h.BitDepth = data[8];
    h.ColorType = data[9];
    h.Compression = data[10];
    h.Filter = data[11];
    h.Interlace = data[12];
    if (h.Width < 1 || h.Height < 1)
        return PngError::BadDimensions;
    if (!validDepth(h.ColorType, h.BitDepth))
        return PngError::BadColorTypeOrDepth;
    if (h.Compression != 0)
        return PngError::BadCompressionMethod;
    if (h.Filter != 0)
        return PngError::BadFilterMethod;
    if (h.Interlace > 1)
        return PngError::BadInterlaceMethod;
    if (h.Width > limits.maxWidth)
        return PngError::TooWide;
    if (h.Height > limits.maxHeight)
        return PngError::TooTall;
    const auto pixels = checkedMul(int64_t{h.Width}, int64_t{h.Height});
    if (!pixels || *pixels > limits.maxPixels)
        return PngError::TooLarge;
    const auto layout = computeLayout(h);
    if (!layout)
        return PngError::SizeOverflow;
    if (limits.maxPictureBytes > 0
        && pictureBytes(static_cast<uint64_t>(layout->expectedSize), static_cast<uint64_t>(*pixels))
            > static_cast<uint64_t>(limits.maxPictureBytes))
        return PngError::TooLargeForMemory;
    s.header = h;
    s.layout = *layout;
    s.seenIhdr = true;
    return PngError::None;
}

PngError checkPlte(const LoadState& s, int32_t length)
{
    if (s.seenPlte)
        return PngError::PlteDuplicate;
    if (s.seenIdat)
        return PngError::PlteAfterIdat;
    if (length < 3 || length % 3 != 0)
        return PngError::PlteBadLength;
    const int ct = s.header.ColorType;
    if (ct != 2 && ct != 3 && ct != 6)
        return PngError::PlteNotAllowed;
    if (length / 3 > (int64_t{1} << s.header.BitDepth))
        return PngError::PlteTooManyEntries;
    return PngError::None;
}

PngError checkTrns(const LoadState& s, int32_t length)
{
    if (s.header.ColorType == 3) {
        if (!s.seenPlte)
            return PngError::TrnsWithoutPlte;
        if (length > s.plteLength / 3)
            return PngError::TrnsTooLong;
    }
    if (s.seenIdat)
        return PngError::TrnsAfterIdat;
    if (s.header.ColorType == 4 || s.header.ColorType == 6)
        return PngError::TrnsNotAllowed;
    return PngError::None;
}

PngError checkBkgd(const LoadState& s)
{
    if (s.header.ColorType == 3 && !s.seenPlte)
        return PngError::BkgdWithoutPlte;
    if (s.seenIdat)
        return PngError::BkgdAfterIdat;
    return PngError::None;
}

PngError checkChunkRule(LoadState& s, const std::string& type, std::span<const uint8_t> data, std::size_t endPos,
    std::size_t fileLength, const PngLimits& limits)
{
    const auto length = static_cast<int32_t>(data.size());
    if (type == "IHDR")
        return checkIhdr(s, data, limits);
    if (type == "PLTE")
        return checkPlte(s, length);
    if (type == "tRNS")
        return checkTrns(s, length);
    if (type == "bKGD")
        return checkBkgd(s);
    if (type == "IDAT")
        return s.imageDataClosed ? PngError::IdatNotConsecutive : PngError::None;
    if (type == "IEND")
        return endPos == fileLength ? PngError::None : PngError::TrailingData;
    return IsCritical(type) ? PngError::UnknownCriticalChunk : PngError::None;
}

} // namespace

int cPNG::LoadPNGFile(const std::string& FileName)
{
    // A picture that cannot get its memory is refused like any other file.
    try {
        return loadPNGFile(FileName);
    } catch (const std::bad_alloc&) {
        m_lastError = PngError::OutOfMemory;
        return pngResultCode(m_lastError);
    }
}

int cPNG::loadPNGFile(const std::string& FileName)
{
    m_lastFileId.reset();
    m_lastFileStamp.reset();
    // The name's bytes are the native path as they stand. The signature is read first, so that a large file
    // of another kind is not read in whole.
    modFiles::FileBytes& file = m_file;
    struct Release
    {
        modFiles::FileBytes& file;
        ~Release()
        {
            if (file.capacity > kFileKeepBytes)
                file = modFiles::FileBytes{};
        }
    } release{file};
    modFiles::ReadFileBytesInto(file, FileName, static_cast<uint64_t>(m_limits.maxFileBytes), kSignature);
    m_lastFileId = file.identity;
    m_lastFileStamp = file.stamp;
    switch (file.status) {
    case modFiles::FileBytes::Status::Read:
        // The bytes are this load's own: it may join the image data where it lies.
        return loadData(file.bytes(), {file.data.get(), file.size});
    case modFiles::FileBytes::Status::Missing:
        m_lastError = PngError::FileMissing;
        break;
    case modFiles::FileBytes::Status::CannotOpen:
        m_lastError = PngError::CannotOpen;
        break;
    case modFiles::FileBytes::Status::TooLarge:
        m_lastError = PngError::FileTooLarge;
        break;
    }
    return pngResultCode(m_lastError);
}

void cPNG::releaseImage()
{
    m_image = DecodedImage{};
    m_chunks = ChunkTable{};
}

void cPNG::discardBuffers()
{
    releaseImage();
    platform::discardPages(m_scratch.bytes.get(), m_scratch.capacity);
    m_scratch.releaseBuffer();
    platform::discardPages(m_file.data.get(), m_file.capacity);
    m_file = modFiles::FileBytes{};
}

int cPNG::LoadPNGData(std::span<const uint8_t> bytes)
{
    return loadData(bytes, {});
}

int cPNG::loadData(std::span<const uint8_t> bytes, std::span<uint8_t> writable)
{
    // Nothing of the object changes before the whole load has succeeded, so a load that runs out of memory
    // leaves it as a failed one does.
    try {
        m_lastError = load(bytes, writable);
    } catch (const std::bad_alloc&) {
        m_lastError = PngError::OutOfMemory;
    }
    return pngResultCode(m_lastError);
}

int cPNG::LoadPNGFileOverWhite(const std::string& FileName, Surface& surface, const std::function<void(int)>& rowDone)
{
    const OverWhite target{surface, rowDone};
    return withOverWhite(target, [&] { return LoadPNGFile(FileName); });
}

int cPNG::LoadPNGDataOverWhite(
    std::span<const uint8_t> bytes, Surface& surface, const std::function<void(int)>& rowDone)
{
    const OverWhite target{surface, rowDone};
    return withOverWhite(target, [&] { return LoadPNGData(bytes); });
}

void cPNG::raiseProgress(int value) const
{
    if (m_loadProgress)
        m_loadProgress(4, value);
}

PngError cPNG::load(std::span<const uint8_t> bytes, std::span<uint8_t> writable)
{
    if (bytes.size() > static_cast<uint64_t>(m_limits.maxFileBytes))
        return PngError::FileTooLarge;
    if (bytes.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return PngError::BadSignature;
    raiseProgress(0);

    LoadState s;
    s.sources.writable = writable;
    const std::size_t fileLength = bytes.size();
    std::size_t pos = sizeof kSignature;
    for (;;) {
        ++s.chunkCounter;
        const std::size_t remaining = fileLength - pos;
        if (remaining == 0)
            return PngError::MissingIend;
        if (remaining < 8)
            return PngError::ChunkPastEnd;
        const int32_t length = readSigned32(bytes.data() + pos);
        if (length < 0)
            return PngError::NegativeChunkLength;
        // Data and CRC must both be there before anything is sized from the length.
        if (static_cast<std::size_t>(length) + 4 > remaining - 8)
            return PngError::ChunkPastEnd;
        const uint8_t* t = bytes.data() + pos + 4;
        std::string type{
            static_cast<char>(t[0]), static_cast<char>(t[1]), static_cast<char>(t[2]), static_cast<char>(t[3])};
        if (!isUpper(type[2]))
            return PngError::ReservedBitSet;
        if (s.chunkCounter == 1 && type != "IHDR")
            return PngError::MissingIhdr;
        const std::span<const uint8_t> data = bytes.subspan(pos + 8, static_cast<std::size_t>(length));
        const int32_t crc = readSigned32(bytes.data() + pos + 8 + length);
        const std::size_t endPos = pos + 12 + static_cast<std::size_t>(length);

        if (type != "IDAT" && s.seenIdat)
            s.imageDataClosed = true;
        if (const PngError rule = checkChunkRule(s, type, data, endPos, fileLength, m_limits); rule != PngError::None)
            return rule;
        if (m_chunkFound)
            m_chunkFound(type, length, data, crc);

        if (type == "PLTE") {
            s.seenPlte = true;
            s.plteLength = length;
            s.sources.plte = data;
        } else if (type == "IDAT") {
            s.seenIdat = true;
            s.sources.idat.push_back(data);
        } else if (type == "tRNS" && !s.seenTrns) {
            s.seenTrns = true;
            s.sources.trns = data;
        }
        // A load that draws keeps no chunks.
        if (m_overWhite == nullptr) {
            PNGCHUNK chunk;
            chunk.ChkLength = length;
            chunk.ChkType = type;
            chunk.ChkCRC = crc;
            chunk.setChkData(data);
            s.table.add(std::move(chunk));
        }
        pos = endPos;
        if (type == "IEND")
            break;
    }

    if (s.header.ColorType == 3 && !s.seenPlte)
        return PngError::MissingPlte;
    if (!s.seenIdat)
        return PngError::MissingIdat;
    raiseProgress(1);

    DecodedImage image;
    if (const PngError e = decodeImage(s.header, s.layout, s.sources, image); e != PngError::None)
        return e;

    m_header = s.header;
    m_chunks = std::move(s.table); // empty after a load that draws
    m_image = std::move(image);
    raiseProgress(4);
    return PngError::None;
}
