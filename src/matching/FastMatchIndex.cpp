#include "matching/FastMatchIndex.h"

FastMatchIndex::FastMatchIndex(uint8_t tolerance, bool ignoreStretching)
    : m_tolerance(tolerance)
    , m_ignoreStretching(ignoreStretching)
{ }

void FastMatchIndex::add(int id, std::shared_ptr<const FastDigest> digest)
{
    if (!digest)
        return;
    const int width = digest->width;
    const int height = digest->height;
    if (m_tolerance == 0) {
        // Under its full height only: a shorter partner is found by its own full height, a taller one in the
        // size groups (the hash of this texture's top rows at the partner's height is in its digest).
        if (const FastDigest::Hash* hash = digest->topRowsHash(height))
            m_byRows.push_back(RowEntry{width, height, *hash, static_cast<int>(m_items.size())});
        m_items.push_back(Item{id, digest});
        m_sealed = false;
    }
    Bucket& bucket = m_bySize[width][height];
    bucket.items.push_back(SizedItem{id, {}, {}, std::move(digest)});
    // Chosen as soon as there are enough pictures to choose on, while the caller still adds (most of the
    // work is then done before the seal that the queries wait for).
    if (bucket.items.size() == kKeySample)
        chooseKeys(height, bucket);
    m_sealed = false;
}

void FastMatchIndex::seal()
{
    std::sort(m_byRows.begin(), m_byRows.end(), [](const RowEntry& a, const RowEntry& b) { return a.key() < b.key(); });
    for (auto& [width, byHeight] : m_bySize) {
        for (auto& [height, bucket] : byHeight) {
            // Chosen again on more pictures when the group has grown well past those it was chosen on: a
            // large group needs keys that tell rarer pairs apart.
            const std::size_t n = bucket.items.size();
            if (n >= kKeyedFrom
                && (bucket.chosenOn == 0 || (bucket.chosenOn < kLargeKeySample && n >= 4 * bucket.chosenOn)))
                chooseKeys(height, bucket);
            orderByKeys(bucket);
            fileInBins(bucket);
        }
    }
    m_sealed = true;
}

void FastMatchIndex::chooseKeys(int height, Bucket& bucket) const
{
    const auto& items = bucket.items;
    // Keys that every partner height has lead: the rows above the shortest partner. A shorter partner's query
    // uses the keys it has.
    const int rows = m_ignoreStretching ? smallestStretchPartner(height) : height;
    std::vector<const FastDigest*> sample;
    const std::size_t n = std::min(items.size(), kLargeKeySample);
    bucket.chosenOn = n;
    for (std::size_t k = 0; k < n; ++k)
        sample.push_back(items[k * items.size() / n].digest.get());
    const std::vector<int> keys = digestkeys::choose(sample, rows, height, m_tolerance, kMostKeys);
    const int width = items.front().digest->width;
    if (m_tolerance >= kBinnedFrom) {
        const std::vector<int> binned
            = digestkeys::choose(sample, rows, height, m_tolerance, kMostBinned, digestkeys::Kinds::Bytes);
        bucket.binnedCount = static_cast<int>(binned.size());
        std::copy(binned.begin(), binned.end(), bucket.binned);
    }
    bucket.keyCount = static_cast<int>(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        bucket.keys[k] = keys[k];
        bucket.reach[k] = digestkeys::reach(keys[k], width, m_tolerance);
        // A window of twice the reach and one touches two cells at most.
        bucket.cellWidth[k] = 2 * bucket.reach[k] + 1;
    }
}

void FastMatchIndex::orderByKeys(Bucket& bucket)
{
    if (bucket.keyCount == 0)
        return;
    const int last = bucket.keyCount - 1;
    for (SizedItem& item : bucket.items) {
        item.order = {};
        for (int k = 0; k < kMostKeys; ++k) {
            item.key[k] = k <= last ? digestkeys::value(*item.digest, bucket.keys[k]) : 0;
            if (k < last)
                item.order[k] = static_cast<uint32_t>(item.key[k] / bucket.cellWidth[k]);
        }
        item.order[last] = item.key[last];
    }
    std::sort(bucket.items.begin(), bucket.items.end(),
        [](const SizedItem& a, const SizedItem& b) { return a.order < b.order; });
}

void FastMatchIndex::fileInBins(Bucket& bucket) const
{
    bucket.bins.clear();
    if (bucket.binnedCount == 0)
        return;
    const std::size_t n = bucket.items.size();
    const auto bins = static_cast<std::size_t>(binsPerKey());
    bucket.words = (n + 63) / 64;
    bucket.bins.assign(static_cast<std::size_t>(bucket.binnedCount) * bins * bucket.words, 0);
    for (int k = 0; k < bucket.binnedCount; ++k) {
        uint64_t* const key = bucket.bins.data() + static_cast<std::size_t>(k) * bins * bucket.words;
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t bin = digestkeys::value(*bucket.items[i].digest, bucket.binned[k]) / binWidth();
            key[bin * bucket.words + i / 64] |= uint64_t{1} << (i % 64);
        }
    }
}

bool FastMatchIndex::itemsInBins(const Bucket& bucket, const FastDigest& digest, std::vector<uint64_t>& kept) const
{
    // The leading binned keys that the digest has (a shorter partner may lack the last ones).
    int usable = 0;
    while (usable < bucket.binnedCount && digestkeys::has(digest, bucket.binned[usable]))
        ++usable;
    if (usable == 0)
        return false;
    const auto bins = static_cast<std::size_t>(binsPerKey());
    const std::size_t n = bucket.items.size();
    kept.assign(bucket.words, ~uint64_t{0});
    if (n % 64 != 0)
        kept.back() = (uint64_t{1} << (n % 64)) - 1;
    for (int k = 0; k < usable; ++k) {
        const uint32_t value = digestkeys::value(digest, bucket.binned[k]);
        const std::size_t first = (value > m_tolerance ? value - m_tolerance : 0) / binWidth();
        const std::size_t last = std::min<uint32_t>(value + m_tolerance, 255) / binWidth();
        if (first == 0 && last == bins - 1)
            continue; // every bin
        const uint64_t* const key = bucket.bins.data() + static_cast<std::size_t>(k) * bins * bucket.words;
        for (std::size_t w = 0; w < bucket.words; ++w) {
            uint64_t near = 0;
            for (std::size_t b = first; b <= last; ++b)
                near |= key[b * bucket.words + w];
            kept[w] &= near;
        }
    }
    return true;
}

bool FastMatchIndex::clearSome(std::size_t textures)
{
    std::size_t left = std::max<std::size_t>(textures, 1);
    while (left > 0 && !m_bySize.empty()) {
        const auto widthIt = m_bySize.begin();
        auto& byHeight = widthIt->second;
        if (byHeight.empty()) {
            m_bySize.erase(widthIt);
            continue;
        }
        const auto heightIt = byHeight.begin();
        auto& items = heightIt->second.items;
        const std::size_t n = std::min(left, items.size());
        items.erase(items.end() - static_cast<std::ptrdiff_t>(n), items.end());
        left -= n;
        if (items.empty())
            byHeight.erase(heightIt);
    }
    if (left > 0 && !m_items.empty()) {
        const std::size_t n = std::min(left, m_items.size());
        m_items.erase(m_items.end() - static_cast<std::ptrdiff_t>(n), m_items.end());
    }
    if (!m_bySize.empty() || !m_items.empty())
        return false;
    clear();
    return true;
}

void FastMatchIndex::clear()
{
    decltype(m_bySize)().swap(m_bySize);
    std::vector<Item>().swap(m_items);
    std::vector<RowEntry>().swap(m_byRows);
    m_sealed = false;
}
