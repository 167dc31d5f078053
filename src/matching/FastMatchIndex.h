#pragma once

#include "matching/FastDigest.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

// Textures grouped so that a query finds the few that can match a given one without looking at the rest:
// by width, then height (only the heights that the size rule lets through are visited), then the digest
// test; at tolerance 0, by the hash of the compared top rows, which finds the twins of a texture directly.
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
    // (with equalRows false: their pixels decide).
    template <typename Visit> void forEachCandidate(const FastDigest& digest, Visit&& visit) const;

private:
    struct Item
    {
        int id;
        std::shared_ptr<const FastDigest> digest;
    };

    // A texture of one size, with the sums of its top row inline, so that a scan rejects most pictures
    // without following the pointer to their digests.
    struct SizedItem
    {
        int id;
        uint32_t topRow[FastDigest::kColumnBlocks * 3];
        bool topRowKnown; // false for an empty picture
        std::shared_ptr<const FastDigest> digest;
    };

    // The textures of one size. Once sealed, those without sums come first and the others are sorted by the
    // first of their top row's sums, so that a query visits only the stretch within the tolerance of its own.
    struct Bucket
    {
        std::vector<SizedItem> items;
        std::size_t withoutSums = 0;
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

    uint8_t m_tolerance;
    bool m_ignoreStretching;
    // width -> height -> textures
    std::unordered_map<int, std::map<int, Bucket>> m_bySize;
    // (width, height, hash of all rows) -> texture, for tolerance 0
    std::vector<Item> m_items;
    std::vector<RowEntry> m_byRows;
    bool m_sealed = false;
};

template <typename Visit> void FastMatchIndex::forEachCandidate(const FastDigest& digest, Visit&& visit) const
{
    const int width = digest.width;
    const int height = digest.height;
    if (m_tolerance == 0) {
        // Partners as tall or shorter: by their full height and the hash of as many of this one's top rows.
        const int lowest = m_ignoreStretching ? digest.hashFrom : height;
        const auto less = [](const RowEntry& a, const RowEntry& b) { return a.key() < b.key(); };
        const auto widthIt = m_bySize.find(width);
        for (int rows = lowest; rows <= height; ++rows) {
            const FastDigest::Hash* hash = digest.topRowsHash(rows);
            if (!hash) {
                // Partners of this height came after this digest was made: none of their rows are known here.
                if (widthIt == m_bySize.end())
                    continue;
                if (const auto bucket = widthIt->second.find(rows); bucket != widthIt->second.end()) {
                    for (const SizedItem& item : bucket->second.items)
                        visit(item.id, false);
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
                if (sizesCanMatch(width, height, width, rows, m_ignoreStretching)
                    && digestsShowEqualRows(digest, *item.digest))
                    visit(item.id, true);
            }
        }
        if (!m_ignoreStretching)
            return;
        // Taller partners: their hash of this one's height of top rows, when they kept it.
        if (widthIt == m_bySize.end())
            return;
        const auto& byHeight = widthIt->second;
        const int highest = height + StretchAllowance(height);
        for (auto it = byHeight.upper_bound(height); it != byHeight.end() && it->first <= highest; ++it) {
            for (const SizedItem& item : it->second.items) {
                if (digestsShowEqualRows(digest, *item.digest))
                    visit(item.id, true);
                else if (!digestsKnowTopRows(digest, *item.digest))
                    visit(item.id, false);
            }
        }
        return;
    }

    const auto widthIt = m_bySize.find(width);
    if (widthIt == m_bySize.end())
        return;
    const auto& byHeight = widthIt->second;
    const int lowest = m_ignoreStretching ? smallestStretchPartner(height) : height;
    const int highest = m_ignoreStretching ? height + StretchAllowance(height) : height;
    for (auto it = byHeight.lower_bound(lowest); it != byHeight.end() && it->first <= highest; ++it) {
        if (!sizesCanMatch(width, height, width, it->first, m_ignoreStretching))
            continue;
        // Row 0 is band 0 of both digests: one pixel per row in each block.
        int64_t limit[FastDigest::kColumnBlocks];
        for (int block = 0; block < FastDigest::kColumnBlocks; ++block)
            limit[block] = static_cast<int64_t>(m_tolerance) * FastDigest::blockWidth(block, width);
        const auto visitIfPossible = [&](const SizedItem& item) {
            bool possible = true;
            const bool hasTopRow = digest.bandCount > 0 && item.topRowKnown;
            for (int k = 0; hasTopRow && k < FastDigest::kColumnBlocks * 3 && possible; ++k) {
                const int64_t difference = static_cast<int64_t>(digest.blockSum(static_cast<std::size_t>(k)))
                    - static_cast<int64_t>(item.topRow[k]);
                possible = difference <= limit[k / 3] && -difference <= limit[k / 3];
            }
            if (possible && digestsMayMatch(digest, *item.digest, m_tolerance))
                visit(item.id, digestsShowEqualRows(digest, *item.digest));
        };
        const std::vector<SizedItem>& items = it->second.items;
        // Without sums on either side every texture of the size is a candidate; else only those whose first
        // top-row sum lies within reach of this one's (the ones without sums lead the sorted bucket).
        auto first = items.begin();
        auto last = items.end();
        if (m_sealed && digest.bandCount > 0) {
            const auto withSums = items.begin() + static_cast<std::ptrdiff_t>(it->second.withoutSums);
            const int64_t key = digest.blockSum(0);
            const auto below = [](const SizedItem& item, int64_t value) { return item.topRow[0] < value; };
            const auto above = [](int64_t value, const SizedItem& item) { return value < item.topRow[0]; };
            for (auto k = items.begin(); k != withSums; ++k)
                visitIfPossible(*k);
            first = std::lower_bound(withSums, items.end(), key - limit[0], below);
            last = std::upper_bound(first, items.end(), key + limit[0], above);
        }
        for (auto k = first; k != last; ++k)
            visitIfPossible(*k);
    }
}
