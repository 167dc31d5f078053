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
    SizedItem item{id, {}, digest->bandCount > 0, nullptr};
    for (int k = 0; digest->bandCount > 0 && k < FastDigest::kColumnBlocks * 3; ++k)
        item.topRow[k] = digest->blockSum(static_cast<std::size_t>(k));
    item.digest = std::move(digest);
    m_bySize[width][height].items.push_back(std::move(item));
}

void FastMatchIndex::seal()
{
    std::sort(m_byRows.begin(), m_byRows.end(), [](const RowEntry& a, const RowEntry& b) { return a.key() < b.key(); });
    for (auto& [width, byHeight] : m_bySize) {
        for (auto& [height, bucket] : byHeight) {
            auto& items = bucket.items;
            const auto withSums = std::stable_partition(
                items.begin(), items.end(), [](const SizedItem& item) { return !item.topRowKnown; });
            bucket.withoutSums = static_cast<std::size_t>(withSums - items.begin());
            std::stable_sort(withSums, items.end(),
                [](const SizedItem& a, const SizedItem& b) { return a.topRow[0] < b.topRow[0]; });
        }
    }
    m_sealed = true;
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
