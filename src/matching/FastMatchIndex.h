#pragma once

#include "matching/DigestKeys.h"
#include "matching/FastDigest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

// Textures grouped so that a query finds the few that can match a given one without looking at the rest:
// by width, then height (only the heights that the size rule lets through are visited), then, within a
// size group, by the digest values that tell its pictures apart best (keys); at tolerance 0, by the hash of
// the compared top rows, which finds the twins of a texture directly. A query passes over only textures
// whose digests prove a mismatch; the pixel comparison decides the rest.
class FastMatchIndex final
{
public:
    FastMatchIndex(uint8_t tolerance, bool ignoreStretching);

    // Adds texture id with its digest (kept alive by the index).
    void add(int id, std::shared_ptr<const FastDigest> digest);

    // Forgets every texture.
    void clear();
    // clear() a step at a time, about this many textures per call, for a caller that lets other work run in
    // between: true once the index is empty.
    [[nodiscard]] bool clearSome(std::size_t textures);

    // Readies the index for queries; call once after the last add() (queries may then run on many threads).
    void seal();

    // Calls visit(id, equalRows) for every added texture that may match digest: sizes allowed, digest test
    // passed. equalRows is true when the hashes show the compared rows equal (a match at any tolerance).
    // At tolerance 0 only the textures with equal rows are visited, and those whose rows no kept hash tells
    // and whose digests allow a match (with equalRows false: their pixels decide). Returns the digest tests
    // it made (a measure of its work, for the benchmark).
    template <typename Visit> std::size_t forEachCandidate(const FastDigest& digest, Visit&& visit) const;

    // The keys at most, and the size of a group from which on it is keyed: a smaller one is scanned whole,
    // which costs less than keying it.
    static constexpr int kMostKeys = 4;
    static constexpr std::size_t kKeyedFrom = 64;
    // A group's keys are chosen on its first pictures once it has this many, and again at the seal on up to
    // kLargeKeySample of them, spread over it, when it has grown four times as large.
    static constexpr std::size_t kKeySample = 128;
    static constexpr std::size_t kLargeKeySample = 512;
    // From this tolerance on, a key's window covers so much of a byte's range that a keyed group is in effect
    // scanned; its pictures are also filed by up to kMostBinned byte keys into bins of (tolerance + 1) / 2
    // values, and a query keeps only those in bins its windows touch, for every key.
    static constexpr uint8_t kBinnedFrom = 32;
    static constexpr int kMostBinned = 32;

private:
    struct Item
    {
        int id;
        std::shared_ptr<const FastDigest> digest;
    };

    // A texture of one size, with its key values inline, so that a query rejects most pictures without
    // following the pointer to their digests.
    struct SizedItem
    {
        int id;
        // What the bucket is sorted by: the cells of its keys but the last (the value over the cell width),
        // then the last key's value; 0 after them.
        std::array<uint32_t, kMostKeys> order;
        uint32_t key[kMostKeys]; // 0 after the bucket's keys
        std::shared_ptr<const FastDigest> digest;
    };

    // The textures of one size. Once sealed and keyed, sorted by the cells of all keys but the last, then by
    // the last key's value: a query visits the cells its reach touches (two at most a key, as a cell is as
    // wide as the reach on both sides and one) and in each the stretch of the last key within reach.
    struct Bucket
    {
        std::vector<SizedItem> items;
        std::size_t chosenOn = 0; // the pictures the keys were chosen on, 0 before
        int keyCount = 0; // 0: scanned whole
        int keys[kMostKeys] = {};
        uint64_t reach[kMostKeys] = {};
        uint64_t cellWidth[kMostKeys] = {};
        // From kBinnedFrom on: the byte keys binned, those every partner has first; bins[(k * binsPerKey + b)
        // * words + w] holds bit i of word w when item i (in the sealed order) has key k's value in bin b.
        int binnedCount = 0;
        int binned[kMostBinned] = {};
        std::vector<uint64_t> bins;
        std::size_t words = 0;
    };

    // One texture under its full height, for tolerance 0; sorted by key once sealed.
    struct RowEntry
    {
        int width;
        int rows;
        FastDigest::Hash hash;
        int item; // index into m_items

        [[nodiscard]] auto key() const { return std::tuple(width, rows, hash.low, hash.high); }
    };

    // Chooses the keys of a bucket of pictures of this height, on the pictures it holds.
    void chooseKeys(int height, Bucket& bucket) const;
    // Takes each item's key values and orders the items by them.
    static void orderByKeys(Bucket& bucket);
    // Files the sealed items into the bins of the bucket's binned keys.
    void fileInBins(Bucket& bucket) const;
    [[nodiscard]] uint32_t binWidth() const { return (m_tolerance + 3u) / 4u; }
    [[nodiscard]] int binsPerKey() const { return static_cast<int>(255 / binWidth()) + 1; }
    // The items of the bucket's bins that the digest's windows touch for every binned key it has, as bits;
    // false (and nothing set) when the digest has none of them.
    [[nodiscard]] bool itemsInBins(const Bucket& bucket, const FastDigest& digest, std::vector<uint64_t>& kept) const;
    // Calls check(item) for every item of the bucket whose key values lie within reach of the digest's
    // (every item when the bucket has no keys, the digest lacks one or the index is not sealed).
    template <typename Check> void forEachNear(const Bucket& bucket, const FastDigest& digest, Check&& check) const;

    uint8_t m_tolerance;
    bool m_ignoreStretching;
    // width -> height -> textures
    std::unordered_map<int, std::map<int, Bucket>> m_bySize;
    // (width, height, hash of all rows) -> texture, for tolerance 0
    std::vector<Item> m_items;
    std::vector<RowEntry> m_byRows;
    bool m_sealed = false;
};

template <typename Check>
void FastMatchIndex::forEachNear(const Bucket& bucket, const FastDigest& digest, Check&& check) const
{
    std::vector<uint64_t> kept;
    if (m_sealed && itemsInBins(bucket, digest, kept)) {
        for (std::size_t w = 0; w < kept.size(); ++w) {
            for (uint64_t bits = kept[w]; bits != 0; bits &= bits - 1)
                check(bucket.items[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
        }
        return;
    }
    // The leading keys that the digest has (a shorter partner may lack the last ones).
    const int keys = bucket.keyCount;
    int usable = 0;
    while (m_sealed && usable < keys && digestkeys::has(digest, bucket.keys[usable]))
        ++usable;
    if (usable == 0) {
        for (const SizedItem& item : bucket.items)
            check(item);
        return;
    }
    std::array<uint32_t, kMostKeys> low{};
    std::array<uint32_t, kMostKeys> high{};
    for (int k = 0; k < usable; ++k) {
        const uint32_t value = digestkeys::value(digest, bucket.keys[k]);
        low[k] = static_cast<uint32_t>(value > bucket.reach[k] ? value - bucket.reach[k] : 0);
        high[k] = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} + bucket.reach[k], UINT32_MAX));
    }
    // The items are ordered by the cells of the keys but the last, then by the last key's value: with every
    // key, the cells of all but the last are probed and the last key's stretch in each; with fewer, the
    // cells of those it has, whole.
    const bool all = usable == keys;
    const int cells = all ? keys - 1 : usable;
    std::array<uint32_t, kMostKeys> firstCell{};
    std::array<uint32_t, kMostKeys> lastCell{};
    for (int k = 0; k < cells; ++k) {
        firstCell[k] = static_cast<uint32_t>(low[k] / bucket.cellWidth[k]);
        lastCell[k] = static_cast<uint32_t>(high[k] / bucket.cellWidth[k]);
    }
    const auto below
        = [](const SizedItem& item, const std::array<uint32_t, kMostKeys>& probe) { return item.order < probe; };
    const auto above
        = [](const std::array<uint32_t, kMostKeys>& probe, const SizedItem& item) { return probe < item.order; };
    const int checked = all ? keys - 1 : usable; // keys whose window is checked item by item
    // Every combination of those cells, the first key's turning slowest.
    std::array<uint32_t, kMostKeys> cell = firstCell;
    for (;;) {
        std::array<uint32_t, kMostKeys> from = cell;
        std::array<uint32_t, kMostKeys> to = cell;
        if (all) {
            from[keys - 1] = low[keys - 1];
            to[keys - 1] = high[keys - 1];
        } else {
            for (int k = cells; k < kMostKeys; ++k)
                to[k] = UINT32_MAX;
        }
        const auto first = std::lower_bound(bucket.items.begin(), bucket.items.end(), from, below);
        const auto end = std::upper_bound(first, bucket.items.end(), to, above);
        for (auto it = first; it != end; ++it) {
            bool near = true;
            for (int k = 0; k < checked && near; ++k)
                near = it->key[k] >= low[k] && it->key[k] <= high[k];
            if (near)
                check(*it);
        }
        int k = cells - 1;
        while (k >= 0 && cell[k] == lastCell[k]) {
            cell[k] = firstCell[k];
            --k;
        }
        if (k < 0)
            break;
        ++cell[k];
    }
}

template <typename Visit> std::size_t FastMatchIndex::forEachCandidate(const FastDigest& digest, Visit&& visit) const
{
    std::size_t tests = 0;
    const int width = digest.width;
    const int height = digest.height;
    const auto widthIt = m_bySize.find(width);
    if (m_tolerance == 0) {
        // Partners as tall or shorter: by their full height and the hash of as many of this one's top rows.
        const int lowest = m_ignoreStretching ? digest.hashFrom : height;
        const auto less = [](const RowEntry& a, const RowEntry& b) { return a.key() < b.key(); };
        for (int rows = lowest; rows <= height; ++rows) {
            const FastDigest::Hash* hash = digest.topRowsHash(rows);
            if (!hash) {
                // Partners of this height came after this digest was made: none of their rows are known here.
                if (widthIt == m_bySize.end())
                    continue;
                if (const auto bucket = widthIt->second.find(rows); bucket != widthIt->second.end()) {
                    forEachNear(bucket->second, digest, [&](const SizedItem& item) {
                        ++tests;
                        if (digestsMayMatch(digest, *item.digest, 0))
                            visit(item.id, false);
                    });
                }
                continue;
            }
            const RowEntry probe{width, rows, *hash, 0};
            const auto [first, last] = m_sealed ? std::equal_range(m_byRows.begin(), m_byRows.end(), probe, less)
                                                : std::pair(m_byRows.begin(), m_byRows.end());
            for (auto it = first; it != last; ++it) {
                if (it->key() != probe.key())
                    continue;
                const Item& item = m_items[static_cast<std::size_t>(it->item)];
                ++tests;
                if (sizesCanMatch(width, height, width, rows, m_ignoreStretching)
                    && digestsShowEqualRows(digest, *item.digest))
                    visit(item.id, true);
            }
        }
        if (!m_ignoreStretching || widthIt == m_bySize.end())
            return tests;
        // Taller partners: their hash of this one's height of top rows, when they kept it.
        const auto& byHeight = widthIt->second;
        const int highest = height + StretchAllowance(height);
        for (auto it = byHeight.upper_bound(height); it != byHeight.end() && it->first <= highest; ++it) {
            forEachNear(it->second, digest, [&](const SizedItem& item) {
                ++tests;
                if (digestsShowEqualRows(digest, *item.digest))
                    visit(item.id, true);
                else if (!digestsKnowTopRows(digest, *item.digest) && digestsMayMatch(digest, *item.digest, 0))
                    visit(item.id, false);
            });
        }
        return tests;
    }

    if (widthIt == m_bySize.end())
        return tests;
    const auto& byHeight = widthIt->second;
    const int lowest = m_ignoreStretching ? smallestStretchPartner(height) : height;
    const int highest = m_ignoreStretching ? height + StretchAllowance(height) : height;
    for (auto it = byHeight.lower_bound(lowest); it != byHeight.end() && it->first <= highest; ++it) {
        if (!sizesCanMatch(width, height, width, it->first, m_ignoreStretching))
            continue;
        forEachNear(it->second, digest, [&](const SizedItem& item) {
            ++tests;
            if (digestsMayMatch(digest, *item.digest, m_tolerance))
                visit(item.id, digestsShowEqualRows(digest, *item.digest));
        });
    }
    return tests;
}
