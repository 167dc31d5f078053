#pragma once

#include "matching/FastDigest.h"

#include <cstdint>
#include <span>
#include <vector>

// The values of a digest that digestsMayMatch bounds one by one, for an index to key on. Key k below
// kSumKeys is block sum k (band by band, as FastDigest::blockSum numbers them); from kSumKeys on, one
// channel of one sample (blue, green, red of sample 0, then of sample 1, ...); from kSumKeys + kSampleKeys
// on, one extreme of one cell (the smallest, then the largest colour byte of cell 0, then of cell 1, ...).
// The numbers do not depend on the height, so a key means the same pixels in every digest of a width that
// has it. Samples and cells are bytes, within the tolerance of each other in pictures that match.
namespace digestkeys {

constexpr int kSumKeys = FastDigest::kMaxBands * FastDigest::kColumnBlocks * 3;
constexpr int kSampleKeys = FastDigest::kMaxBands * FastDigest::kSampleColumns * 3;
constexpr int kCellKeys = FastDigest::kMostCellRows * FastDigest::kCellColumns * 2;
constexpr int kKeys = kSumKeys + kSampleKeys + kCellKeys;

// The keys an index may choose among: block sums and samples, or samples and cells (the byte keys).
enum class Kinds : uint8_t
{
    SumsAndSamples,
    Bytes,
};

// Whether the digest holds key k.
[[nodiscard]] bool has(const FastDigest& digest, int k);
// Its value (has() must be true).
[[nodiscard]] uint32_t value(const FastDigest& digest, int k);
// How far apart key k may lie in two pictures of this width that match within the tolerance.
[[nodiscard]] uint64_t reach(int k, int width, uint8_t tolerance);
// Whether key k of a picture of this width reads only rows above this one.
[[nodiscard]] bool withinRows(int k, int width, int rows);

// Up to most keys that together rule out the most pairs of the group's pictures (all of one size) that
// the tolerance cannot match, chosen on the pictures given (a spread-out sample of the group): first among
// the keys that read rows above partnerRows only (which every partner height has), then among those above
// fullRows. A key joins only while it still rules out a tenth of the pairs that the keys before it let
// through. Empty when no key tells the pictures apart.
[[nodiscard]] std::vector<int> choose(std::span<const FastDigest* const> pictures, int partnerRows, int fullRows,
    uint8_t tolerance, int most, Kinds kinds = Kinds::SumsAndSamples);

} // namespace digestkeys
