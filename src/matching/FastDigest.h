#pragma once

#include "matching/modCompareImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class Surface;

// What the fast run keeps of a texture once its comparison surface (the picture over white) has been made:
// its size, block sums that can only reject pairs that really differ, and hashes of its top rows. A digest
// is a few hundred bytes, so the run can keep one for every texture of a large dump while the pixels
// themselves go.
//
// Block sums. The rows are cut into bands at fixed row numbers, [0,1), [1,2), [2,4), [4,8), ... (each band
// ends at the next power of two), and the columns into kColumnBlocks blocks of width / kColumnBlocks
// pixels (the last one takes the rest). For every band that lies wholly inside the texture (up to
// kMaxBands, the top 256 rows: pictures that agree that far rarely differ below), each block
// holds the sum of its blue, green and red values. Two textures of equal width are compared on their top
// C rows, C the smaller height; the bands that end at or above C cover the same pixels in both. If every
// byte of those pixels is within the tolerance T, the sums of a block of n pixels differ by at most T * n,
// channel by channel; so a block whose sums differ by more proves a mismatch. The test never rejects a pair
// that the pixel comparison would accept.
//
// Row hashes. A 128-bit hash of the blue, green and red bytes of rows 0 to c - 1, for c the height and for
// the heights c below it, down to the smallest height that can still be paired with this one under Ignore
// Stretching, that were asked for when the digest was made (all of them by default; the run asks for those
// that a picture of the same width has). Equal hashes mean equal top rows (a true match at every
// tolerance); unequal hashes prove that the rows differ; a hash that was not kept tells nothing.
//
// Samples. The pixels at kSampleColumns columns spread over the width, in the first row of every band that
// starts inside the texture (rows 0, 1, 2, 4, ... up to kMaxBands rows). A sampled pixel of the compared rows
// that differs by more than the tolerance proves a mismatch on its own; at high tolerances, where block sums
// let almost everything through, that still rules out most unrelated pictures.
//
// Cells. The columns are cut into kCellColumns cells of width / kCellColumns pixels, the rows into cells of
// cellHeight rows (set by the width alone, so two textures of one width cut alike), up to kMostCellRows
// of them that lie wholly inside the texture; each cell keeps the smallest and the largest colour byte of
// the pixels it reads. If every byte of the cell's pixels is within T, both extremes are within T too, so
// an extreme that differs by more proves a mismatch. At high tolerances this is what tells sprites apart:
// the dark outline of one lies where the other shows white, wherever the samples fall.
struct FastDigest
{
    static constexpr int kColumnBlocks = 4;
    static constexpr int kMaxBands = 9;
    static constexpr int kSampleColumns = 8;
    static constexpr int kCellColumns = 8;
    static constexpr int kMostCellRows = 16;
    // Narrower pictures have no cells: their pixels are compared at little cost.
    static constexpr int kCellsFrom = 16;

    struct Hash
    {
        uint64_t low = 0;
        uint64_t high = 0;
        friend bool operator==(const Hash&, const Hash&) = default;
    };

    int width = 0;
    int height = 0;
    // Sums per band, block and channel (blue, green, red): bandCount * kColumnBlocks * 3 values, band by
    // band, read through blockSum(). A band has at most 128 rows, so a sum stays within 32 bits for blocks up
    // to 2^17 columns (no sums beyond). The first narrowBands bands, whose sums stay below 2^16 (their rows
    // times the widest block times 255), take 16 bits a sum; the others 32, as two halves, low first.
    std::vector<uint16_t> blockSums;
    int bandCount = 0;
    int narrowBands = 0;
    // sampleRows * kSampleColumns pixels, row by row, each as its blue, green and red bytes (the fourth byte
    // carries no colour), read through sample().
    std::vector<uint8_t> samples;
    int sampleRows = 0;
    // cellRows * kCellColumns cells, row by row, each as its smallest and its largest colour byte.
    std::vector<uint8_t> cells;
    int cellRows = 0;
    struct RowsHash
    {
        int rows = 0;
        Hash hash;
        friend bool operator==(const RowsHash&, const RowsHash&) = default;
    };

    // The smallest height that can be paired with this one; hashes holds the hashes of rows 0 to c - 1 for
    // some c from hashFrom to height (height always), by ascending c.
    int hashFrom = 0;
    std::vector<RowsHash> hashes;

    // The column of sample k in a texture of this width.
    [[nodiscard]] static int sampleColumn(int k, int width) { return (2 * k + 1) * width / (2 * kSampleColumns); }
    // Band b covers rows [bandStart(b), bandEnd(b)): [0,1), [1,2), [2,4), [4,8), ...
    [[nodiscard]] static int bandStart(int band) { return band == 0 ? 0 : 1 << (band - 1); }
    [[nodiscard]] static int bandEnd(int band) { return band == 0 ? 1 : 1 << band; }
    // The rows of one cell in a texture of this width: cells are as tall as wide, about.
    [[nodiscard]] static int cellHeight(int width) { return std::max(1, width / kCellColumns); }
    // A cell reads every cellStep-th of its rows and columns from its first: about kCellRowsRead of each, so
    // that the cells of a large picture cost little more than those of a small one.
    static constexpr int kCellRowsRead = 8;
    [[nodiscard]] static int cellStep(int width) { return std::max(1, cellHeight(width) / kCellRowsRead); }
    // Pixels per row in column block block of a texture of this width.
    [[nodiscard]] static int blockWidth(int block, int width);

    // Sum k of the band-by-band order (band * kColumnBlocks * 3 + block * 3 + channel).
    [[nodiscard]] uint32_t blockSum(std::size_t k) const
    {
        const std::size_t narrow = static_cast<std::size_t>(narrowBands) * kColumnBlocks * 3;
        if (k < narrow)
            return blockSums[k];
        const std::size_t at = narrow + 2 * (k - narrow);
        return blockSums[at] | static_cast<uint32_t>(blockSums[at + 1]) << 16;
    }

    // Sample k as a pixel (blue in the low byte).
    [[nodiscard]] uint32_t sample(std::size_t k) const
    {
        const uint8_t* at = samples.data() + 3 * k;
        return at[0] | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16;
    }

    // The hash of the top rows rows, or nullptr when it was not kept.
    [[nodiscard]] const Hash* topRowsHash(int rows) const;
    [[nodiscard]] std::size_t memoryBytes() const;
};

// Makes a digest from the rows of a comparison surface handed over one by one from the top, so that each
// row is read while it is still in the cache from being drawn. Every row must be added before finish().
class FastDigestBuilder final
{
public:
    FastDigestBuilder(int width, int height);
    // The next row: width pixels.
    void addRow(const uint32_t* row);
    // The digest with every row hash from hashFrom to the height.
    [[nodiscard]] FastDigest finish();
    // The digest with the row hashes of the full height and of the given heights (ascending) that lie
    // from hashFrom up to it.
    [[nodiscard]] FastDigest finish(std::span<const int> partnerHeights);
    [[nodiscard]] int hashFrom() const { return m_digest.hashFrom; }

private:
    // Moves the sums into the digest in their smallest form.
    void packSums();
    // Takes row y into the cells of its row.
    void addCellRow(const uint32_t* row, int y);

    FastDigest m_digest;
    std::array<uint32_t, FastDigest::kMaxBands * FastDigest::kColumnBlocks * 3> m_sums{};
    // The hash of rows 0 to c - 1 at [c - hashFrom].
    std::vector<FastDigest::Hash> m_prefixHashes;
    std::array<int, FastDigest::kColumnBlocks + 1> m_blockEdge{};
    std::array<int, FastDigest::kCellColumns + 1> m_cellEdge{};
    // The smallest and the largest of each byte of the rows of the cell row being made.
    std::vector<uint8_t> m_cellLow;
    std::vector<uint8_t> m_cellHigh;
    int m_cellRowsWanted = 0;
    uint64_t m_prefixLow = 0;
    uint64_t m_prefixHigh = 0;
    int m_rows = 0;
};

// The digest of a comparison surface.
[[nodiscard]] FastDigest makeFastDigest(const Surface& surface);

// The smallest partner height for which a texture of this height is the taller one of a pair that
// Ignore Stretching lets through.
[[nodiscard]] int smallestStretchPartner(int height);

// False when the digests prove that the pair does not match; true when the pixels must decide (or the
// hashes already did). The sizes must already be known to match.
[[nodiscard]] bool digestsMayMatch(const FastDigest& a, const FastDigest& b, uint8_t tolerance);

// True when the compared top rows of both textures hash alike, so that they are equal. False when either
// hash is missing or they differ.
[[nodiscard]] bool digestsShowEqualRows(const FastDigest& a, const FastDigest& b);

// True when both digests hold the hash of the compared top rows, so that digestsShowEqualRows is the verdict at
// tolerance 0.
[[nodiscard]] bool digestsKnowTopRows(const FastDigest& a, const FastDigest& b);
