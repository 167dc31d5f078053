#include "matching/DigestKeys.h"

#include <algorithm>
#include <utility>

namespace digestkeys {

namespace {

constexpr int kPerBand = FastDigest::kColumnBlocks * 3;

// The sample pixel (by number) that sample key k reads.
int samplePixel(int k)
{
    return (k - kSumKeys) / 3;
}

// The cell extreme (by its place in FastDigest::cells) that cell key k reads.
int cellByte(int k)
{
    return k - kSumKeys - kSampleKeys;
}

bool isCell(int k)
{
    return k >= kSumKeys + kSampleKeys;
}

bool ofKind(int k, Kinds kinds)
{
    return kinds == Kinds::Bytes ? k >= kSumKeys : !isCell(k);
}

bool near(uint32_t a, uint32_t b, uint64_t reach)
{
    return (a > b ? a - b : b - a) <= reach;
}

// Pairs of the values within reach of each other.
uint64_t pairsWithin(std::vector<uint32_t> values, uint64_t reach)
{
    std::sort(values.begin(), values.end());
    uint64_t pairs = 0;
    std::size_t last = 0;
    for (std::size_t first = 0; first < values.size(); ++first) {
        last = std::max(last, first);
        while (last + 1 < values.size() && values[last + 1] - values[first] <= reach)
            ++last;
        pairs += last - first;
    }
    return pairs;
}

// The choice looks closer only at the keys that let the fewest pairs through on their own, and counts what
// a key lets through on at most this many of the pairs still together (spread over them): enough to tell
// keys apart, and a bound on the work when the tolerance lets most pairs through.
constexpr std::size_t kFinalists = 24;
constexpr std::size_t kCountedPairs = 512;
constexpr std::size_t kKeptPairs = 8192;

} // namespace

bool has(const FastDigest& digest, int k)
{
    if (k < kSumKeys)
        return k < digest.bandCount * kPerBand;
    if (isCell(k))
        return cellByte(k) < digest.cellRows * FastDigest::kCellColumns * 2;
    return samplePixel(k) < digest.sampleRows * FastDigest::kSampleColumns;
}

uint32_t value(const FastDigest& digest, int k)
{
    if (k < kSumKeys)
        return digest.blockSum(static_cast<std::size_t>(k));
    if (isCell(k))
        return digest.cells[static_cast<std::size_t>(cellByte(k))];
    const int channel = (k - kSumKeys) % 3;
    return (digest.sample(static_cast<std::size_t>(samplePixel(k))) >> (8 * channel)) & 0xFFu;
}

uint64_t reach(int k, int width, uint8_t tolerance)
{
    if (k >= kSumKeys)
        return tolerance;
    const int band = k / kPerBand;
    const int block = k % kPerBand / 3;
    return uint64_t{tolerance} * static_cast<uint64_t>(FastDigest::bandEnd(band) - FastDigest::bandStart(band))
        * static_cast<uint64_t>(FastDigest::blockWidth(block, width));
}

bool withinRows(int k, int width, int rows)
{
    if (k < kSumKeys)
        return FastDigest::bandEnd(k / kPerBand) <= rows;
    if (isCell(k))
        return (cellByte(k) / (FastDigest::kCellColumns * 2) + 1) * FastDigest::cellHeight(width) <= rows;
    return FastDigest::bandStart(samplePixel(k) / FastDigest::kSampleColumns) < rows;
}

std::vector<int> choose(std::span<const FastDigest* const> pictures, int partnerRows, int fullRows, uint8_t tolerance,
    int most, Kinds kinds)
{
    std::vector<int> chosen;
    const std::size_t n = pictures.size();
    if (n < 2 || most <= 0)
        return chosen;
    const FastDigest& first = *pictures.front();

    // Each key alone, on every other picture: a first key is the one that lets the fewest pairs through.
    std::vector<std::pair<uint64_t, int>> scored;
    std::vector<uint32_t> values((n + 1) / 2);
    for (int k = 0; k < kKeys; ++k) {
        if (!ofKind(k, kinds) || !has(first, k) || !withinRows(k, first.width, fullRows))
            continue;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = value(*pictures[2 * i], k);
        scored.emplace_back(pairsWithin(values, reach(k, first.width, tolerance)), k);
    }
    std::sort(scored.begin(), scored.end());
    if (scored.size() > kFinalists) {
        // Among them, the best of those that every partner has, so that they are not all crowded out.
        const auto partners = std::stable_partition(scored.begin() + kFinalists, scored.end(),
            [&](const auto& key) { return withinRows(key.second, first.width, partnerRows); });
        scored.erase(std::min(partners, scored.begin() + 2 * kFinalists), scored.end());
    }
    std::vector<std::vector<uint32_t>> keyValues(scored.size(), std::vector<uint32_t>(n));
    std::vector<uint64_t> reaches(scored.size());
    for (std::size_t f = 0; f < scored.size(); ++f) {
        reaches[f] = reach(scored[f].second, first.width, tolerance);
        for (std::size_t i = 0; i < n; ++i)
            keyValues[f][i] = value(*pictures[i], scored[f].second);
    }

    // Then together, on every picture: each next key is the one that lets the fewest of the pairs that the
    // keys before it let through; first among the keys that every partner has, then among all.
    std::vector<std::pair<uint16_t, uint16_t>> together; // made once the first key is known
    std::vector<char> taken(scored.size(), 0);
    std::size_t left = static_cast<std::size_t>(uint64_t{n} * (n - 1) / 2);
    bool partnersOnly = true;
    while (static_cast<int>(chosen.size()) < most && left > 0) {
        if (partnersOnly && static_cast<int>(chosen.size()) == most - 1 && partnerRows < fullRows)
            partnersOnly = false; // the last key may be one that only as tall a partner has
        std::size_t best = scored.size();
        std::size_t bestLeft = left;
        for (std::size_t f = 0; f < scored.size(); ++f) {
            if (taken[f] || (partnersOnly && !withinRows(scored[f].second, first.width, partnerRows)))
                continue;
            const auto& v = keyValues[f];
            if (chosen.empty()) {
                best = f; // the best alone
                bestLeft = static_cast<std::size_t>(pairsWithin(v, reaches[f]));
                break;
            }
            const std::size_t step = std::max<std::size_t>(1, together.size() / kCountedPairs);
            std::size_t through = 0;
            for (std::size_t p = 0; p < together.size(); p += step)
                through += near(v[together[p].first], v[together[p].second], reaches[f]) ? step : 0;
            if (through < bestLeft) {
                best = f;
                bestLeft = through;
            }
        }
        if (best == scored.size() || bestLeft * 10 > left * 9) {
            if (!partnersOnly)
                break;
            partnersOnly = false;
            continue;
        }
        taken[best] = 1;
        chosen.push_back(scored[best].second);
        const auto& v = keyValues[best];
        if (chosen.size() == 1) {
            // Every stride-th of them, so that at high tolerances, where most pairs stay together, the keys
            // after the first are weighed on a bounded number.
            const std::size_t stride = std::max<std::size_t>(1, bestLeft / kKeptPairs);
            together.reserve(bestLeft / stride + 1);
            std::size_t found = 0;
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = i + 1; j < n; ++j) {
                    if (near(v[i], v[j], reaches[best]) && found++ % stride == 0)
                        together.emplace_back(static_cast<uint16_t>(i), static_cast<uint16_t>(j));
                }
            }
        } else {
            std::erase_if(
                together, [&](const auto& pair) { return !near(v[pair.first], v[pair.second], reaches[best]); });
        }
        left = together.size();
    }
    return chosen;
}

} // namespace digestkeys
