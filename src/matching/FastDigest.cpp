#include "matching/FastDigest.h"

#include "matching/ColumnSums.h"
#include "platform/Surface.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kColourBytes = 0x00FFFFFF00FFFFFFull;
constexpr uint64_t kSecret0 = 0xa0761d6478bd642full;
constexpr uint64_t kSecret1 = 0xe7037ed1a0b428dbull;
constexpr uint64_t kSecret2 = 0x8ebc6af09c88c6e3ull;
constexpr uint64_t kSecret3 = 0x589965cc75374cc3ull;
// Mixed into the running lane before each multiply; no lane starts at this value, so no first word is
// multiplied by zero.
constexpr uint64_t kStep = 0x1d8e4e27c47d124full;

// 64 x 64 -> 128-bit product folded to 64 bits: every input bit reaches every output bit.
inline uint64_t mum(uint64_t a, uint64_t b)
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// Bands that lie wholly inside rows [0, height).
int completeBands(int height)
{
    if (height <= 0)
        return 0;
    return std::bit_width(static_cast<unsigned>(height));
}

inline int blockBegin(int block, int width)
{
    return static_cast<int>(static_cast<long long>(block) * width / FastDigest::kColumnBlocks);
}

// A 128-bit digest of one row's colour bytes. Each multiply takes 16 bytes (four pixels), as in wyhash;
// four independent lanes (kept in registers) let the multiplies overlap.
FastDigest::Hash hashRow(const uint32_t* pixels, int width)
{
    uint64_t lane0 = kSecret0, lane1 = kSecret1, lane2 = kSecret2, lane3 = kSecret3;
    // Two pixels in one load, the unused bytes masked off.
    const auto word = [pixels](int pair) {
        uint64_t both = 0;
        std::memcpy(&both, pixels + 2 * pair, sizeof both);
        return both & kColourBytes;
    };
    const int pairs = width / 2;
    int k = 0;
    for (; k + 8 <= pairs; k += 8) {
        lane0 = mum(word(k) ^ kSecret1, word(k + 1) ^ lane0 ^ kStep);
        lane1 = mum(word(k + 2) ^ kSecret1, word(k + 3) ^ lane1 ^ kStep);
        lane2 = mum(word(k + 4) ^ kSecret1, word(k + 5) ^ lane2 ^ kStep);
        lane3 = mum(word(k + 6) ^ kSecret1, word(k + 7) ^ lane3 ^ kStep);
    }
    for (; k < pairs; ++k)
        lane0 = mum(word(k) ^ kSecret2, lane0 ^ kStep);
    if (width & 1) {
        const uint64_t last = (static_cast<uint64_t>(pixels[width - 1]) & 0x00FFFFFFull) | (1ull << 40);
        lane3 = mum(last ^ kSecret0, lane3 ^ kStep);
    }
    const uint64_t w = static_cast<uint64_t>(width);
    return {mum(lane0 ^ kSecret3, lane1 ^ w) ^ mum(lane2 ^ kSecret1, lane3 ^ kSecret0),
        mum(lane0 ^ kSecret2, lane2 ^ w) ^ mum(lane1 ^ kSecret0, lane3 ^ kSecret3)};
}

// g++ at -O2 vectorises this loop only when asked; clang does it unasked and knows no such attribute.
#if defined(__GNUC__) && !defined(__clang__)
#define QUILLON_VECTORISE [[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]]
#else
#define QUILLON_VECTORISE
#endif

// Lowers low and raises high, byte by byte, to take in the bytes of row.
QUILLON_VECTORISE void widenBytes(uint8_t* low, uint8_t* high, const uint8_t* row, std::size_t bytes)
{
    for (std::size_t k = 0; k < bytes; ++k) {
        low[k] = std::min(low[k], row[k]);
        high[k] = std::max(high[k], row[k]);
    }
}

// Whether every byte of a lies within tolerance of the byte of b at the same place; a stretch at a time,
// each compared whole (a loop the compiler vectorises), so that most unlike pairs stop at the first.
QUILLON_VECTORISE bool bytesWithin(const uint8_t* a, const uint8_t* b, std::size_t bytes, uint8_t tolerance)
{
    constexpr std::size_t kStretch = 32;
    for (std::size_t from = 0; from < bytes; from += kStretch) {
        const std::size_t to = std::min(bytes, from + kStretch);
        uint8_t worst = 0;
        for (std::size_t k = from; k < to; ++k)
            worst = std::max(worst, static_cast<uint8_t>(a[k] > b[k] ? a[k] - b[k] : b[k] - a[k]));
        if (worst > tolerance)
            return false;
    }
    return true;
}

} // namespace

int FastDigest::blockWidth(int block, int width)
{
    return blockBegin(block + 1, width) - blockBegin(block, width);
}

const FastDigest::Hash* FastDigest::topRowsHash(int rows) const
{
    if (rows < hashFrom || rows > height)
        return nullptr;
    const auto it = std::lower_bound(
        hashes.begin(), hashes.end(), rows, [](const RowsHash& kept, int value) { return kept.rows < value; });
    return it != hashes.end() && it->rows == rows ? &it->hash : nullptr;
}

std::size_t FastDigest::memoryBytes() const
{
    return sizeof(FastDigest) + blockSums.capacity() * sizeof(uint16_t) + hashes.capacity() * sizeof(RowsHash)
        + samples.capacity() + cells.capacity();
}

int smallestStretchPartner(int height)
{
    // c + allowance(c) grows strictly with c, so the partners form one range ending at height.
    int c = height;
    while (c > 1 && (c - 1) + StretchAllowance(c - 1) >= height)
        --c;
    return c;
}

FastDigestBuilder::FastDigestBuilder(int width, int height)
{
    m_digest.width = width;
    m_digest.height = height;
    // Sums fit 32 bits for every width the decoder accepts; wider pictures (limits raised far) go without.
    constexpr int kWidestSummed = 1 << 19;
    m_digest.bandCount = width <= kWidestSummed ? std::min(completeBands(height), FastDigest::kMaxBands) : 0;
    m_digest.hashFrom = height > 0 ? smallestStretchPartner(height) : 0;
    m_prefixHashes.resize(static_cast<std::size_t>(height - m_digest.hashFrom + 1));
    m_digest.samples.reserve(static_cast<std::size_t>(std::min(completeBands(height), FastDigest::kMaxBands))
        * FastDigest::kSampleColumns * 3);
    for (int b = 0; b <= FastDigest::kColumnBlocks; ++b)
        m_blockEdge[static_cast<std::size_t>(b)] = blockBegin(b, width);
    for (int c = 0; c <= FastDigest::kCellColumns; ++c)
        m_cellEdge[static_cast<std::size_t>(c)]
            = static_cast<int>(static_cast<long long>(c) * width / FastDigest::kCellColumns);
    m_cellRowsWanted = width >= FastDigest::kCellsFrom
        ? std::min(FastDigest::kMostCellRows, height / FastDigest::cellHeight(width))
        : 0;
    m_digest.cells.reserve(static_cast<std::size_t>(m_cellRowsWanted) * FastDigest::kCellColumns * 2);
    m_prefixLow = kSecret2 ^ static_cast<uint64_t>(width);
    m_prefixHigh = kSecret3 ^ static_cast<uint64_t>(width) << 20;
    if (m_digest.hashFrom == 0)
        m_prefixHashes[0] = {mum(m_prefixLow, kSecret0), mum(m_prefixHigh, kSecret1)};
}

void FastDigestBuilder::addRow(const uint32_t* row)
{
    const int y = m_rows;
    if (y >= m_digest.height)
        return;
    const int band = y == 0 ? 0 : std::bit_width(static_cast<unsigned>(y)); // the band that holds row y
    if (band < m_digest.bandCount) {
        uint32_t* sums = &m_sums[static_cast<std::size_t>(band) * FastDigest::kColumnBlocks * 3];
        addBlockSums(row, m_blockEdge.data(), FastDigest::kColumnBlocks, sums);
    }
    if (m_digest.width > 0 && m_digest.sampleRows < FastDigest::kMaxBands
        && y == FastDigest::bandStart(m_digest.sampleRows)) {
        for (int k = 0; k < FastDigest::kSampleColumns; ++k) {
            const uint32_t pixel = row[FastDigest::sampleColumn(k, m_digest.width)];
            for (int shift = 0; shift <= 16; shift += 8)
                m_digest.samples.push_back(static_cast<uint8_t>(pixel >> shift));
        }
        ++m_digest.sampleRows;
    }
    if (m_digest.cellRows < m_cellRowsWanted)
        addCellRow(row, y);
    const FastDigest::Hash rowHash = hashRow(row, m_digest.width);
    m_prefixLow = mum(m_prefixLow ^ rowHash.low, kSecret1 ^ static_cast<uint64_t>(y));
    m_prefixHigh = mum(m_prefixHigh ^ rowHash.high, kSecret0 + static_cast<uint64_t>(y));
    const int rows = y + 1;
    if (rows >= m_digest.hashFrom) {
        const uint64_t r = static_cast<uint64_t>(rows);
        m_prefixHashes[static_cast<std::size_t>(rows - m_digest.hashFrom)]
            = {mum(m_prefixLow ^ r, kSecret3), mum(m_prefixHigh ^ kSecret2, r ^ kSecret1)};
    }
    m_rows = rows;
}

void FastDigestBuilder::addCellRow(const uint32_t* row, int y)
{
    // Byte by byte over the cell's rows first (a loop the compiler vectorises), then over its columns once.
    const int tall = FastDigest::cellHeight(m_digest.width);
    const int within = y % tall;
    const std::size_t bytes = static_cast<std::size_t>(m_digest.width) * sizeof(uint32_t);
    const bool read = within % FastDigest::cellStep(m_digest.width) == 0;
    if (read && within == 0) {
        m_cellLow.resize(bytes);
        m_cellHigh.resize(bytes);
        std::memcpy(m_cellLow.data(), row, bytes);
        std::memcpy(m_cellHigh.data(), row, bytes);
    } else if (read) {
        widenBytes(m_cellLow.data(), m_cellHigh.data(), reinterpret_cast<const uint8_t*>(row), bytes);
    }
    if (within != tall - 1)
        return;
    const int step = FastDigest::cellStep(m_digest.width);
    for (std::size_t c = 0; c < FastDigest::kCellColumns; ++c) {
        uint8_t low = 0xFF;
        uint8_t high = 0;
        for (int x = m_cellEdge[c]; x < m_cellEdge[c + 1]; x += step) {
            const std::size_t at = static_cast<std::size_t>(x) * sizeof(uint32_t);
            low = std::min({low, m_cellLow[at], m_cellLow[at + 1], m_cellLow[at + 2]});
            high = std::max({high, m_cellHigh[at], m_cellHigh[at + 1], m_cellHigh[at + 2]});
        }
        m_digest.cells.push_back(low);
        m_digest.cells.push_back(high);
    }
    ++m_digest.cellRows;
}

void FastDigestBuilder::packSums()
{
    int widest = 0;
    for (int block = 0; block < FastDigest::kColumnBlocks; ++block)
        widest = std::max(widest, FastDigest::blockWidth(block, m_digest.width));
    int narrow = 0;
    while (narrow < m_digest.bandCount
        && static_cast<int64_t>(FastDigest::bandEnd(narrow) - FastDigest::bandStart(narrow)) * widest * 255 <= 0xFFFF)
        ++narrow;
    m_digest.narrowBands = narrow;
    constexpr std::size_t kPerBand = FastDigest::kColumnBlocks * 3;
    const std::size_t narrowSums = static_cast<std::size_t>(narrow) * kPerBand;
    const std::size_t allSums = static_cast<std::size_t>(m_digest.bandCount) * kPerBand;
    m_digest.blockSums.reserve(narrowSums + 2 * (allSums - narrowSums));
    for (std::size_t k = 0; k < allSums; ++k) {
        m_digest.blockSums.push_back(static_cast<uint16_t>(m_sums[k]));
        if (k >= narrowSums)
            m_digest.blockSums.push_back(static_cast<uint16_t>(m_sums[k] >> 16));
    }
}

FastDigest FastDigestBuilder::finish()
{
    packSums();
    m_digest.hashes.reserve(m_prefixHashes.size());
    for (std::size_t k = 0; k < m_prefixHashes.size(); ++k)
        m_digest.hashes.push_back({m_digest.hashFrom + static_cast<int>(k), m_prefixHashes[k]});
    return std::move(m_digest);
}

FastDigest FastDigestBuilder::finish(std::span<const int> partnerHeights)
{
    packSums();
    const int from = m_digest.hashFrom;
    const int height = m_digest.height;
    const auto kept = [&](int rows) {
        m_digest.hashes.push_back({rows, m_prefixHashes[static_cast<std::size_t>(rows - from)]});
    };
    const auto below = [&](int rows) { return rows >= from && rows < height; };
    m_digest.hashes.reserve(
        static_cast<std::size_t>(std::count_if(partnerHeights.begin(), partnerHeights.end(), below)) + 1);
    for (const int rows : partnerHeights) {
        if (below(rows))
            kept(rows);
    }
    kept(height);
    return std::move(m_digest);
}

FastDigest makeFastDigest(const Surface& surface)
{
    FastDigestBuilder builder(surface.width(), surface.height());
    for (int y = 0; y < surface.height(); ++y)
        builder.addRow(surface.row(y).data());
    return builder.finish();
}

bool digestsMayMatch(const FastDigest& a, const FastDigest& b, uint8_t tolerance)
{
    // Sample rows and cells lie inside both textures, so inside the compared rows.
    const std::size_t sampled
        = static_cast<std::size_t>(std::min(a.sampleRows, b.sampleRows)) * FastDigest::kSampleColumns * 3;
    if (!bytesWithin(a.samples.data(), b.samples.data(), sampled, tolerance))
        return false;
    const std::size_t cells = static_cast<std::size_t>(std::min(a.cellRows, b.cellRows)) * FastDigest::kCellColumns * 2;
    if (!bytesWithin(a.cells.data(), b.cells.data(), cells, tolerance))
        return false;
    const int bands = std::min(a.bandCount, b.bandCount);
    const int width = a.width;
    for (int band = 0; band < bands; ++band) {
        const int64_t rows = FastDigest::bandEnd(band) - FastDigest::bandStart(band);
        const std::size_t base = static_cast<std::size_t>(band) * FastDigest::kColumnBlocks * 3;
        for (int block = 0; block < FastDigest::kColumnBlocks; ++block) {
            const int64_t columns = blockBegin(block + 1, width) - blockBegin(block, width);
            const int64_t limit = static_cast<int64_t>(tolerance) * rows * columns;
            for (int channel = 0; channel < 3; ++channel) {
                const std::size_t k = base + static_cast<std::size_t>(block) * 3 + channel;
                const int64_t difference = static_cast<int64_t>(a.blockSum(k)) - static_cast<int64_t>(b.blockSum(k));
                if (difference > limit || -difference > limit)
                    return false;
            }
        }
    }
    return true;
}

bool digestsKnowTopRows(const FastDigest& a, const FastDigest& b)
{
    const int rows = comparedRows(a.height, b.height);
    return a.topRowsHash(rows) != nullptr && b.topRowsHash(rows) != nullptr;
}

bool digestsShowEqualRows(const FastDigest& a, const FastDigest& b)
{
    const int rows = comparedRows(a.height, b.height);
    const FastDigest::Hash* hashA = a.topRowsHash(rows);
    const FastDigest::Hash* hashB = b.topRowsHash(rows);
    return hashA && hashB && *hashA == *hashB;
}
