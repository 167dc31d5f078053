#include "matching/FastMatchIndex.h"

FastMatchIndex::FastMatchIndex(int tolerance, bool ignoreStretching)
    : m_tolerance(tolerance)
    , m_ignoreStretching(ignoreStretching)
{ }

void FastMatchIndex::add(int id, std::shared_ptr<const FastDigest> digest)
{
    if (!digest)
        return;
    if (m_tolerance == 0) {
        // Under every row count this texture can be compared on: its own height, and the shorter partner
        // heights that Ignore Stretching allows.
        const int item = static_cast<int>(m_items.size());
        const int lowest = m_ignoreStretching ? digest->hashFrom : digest->height;
        for (int rows = lowest; rows <= digest->height; ++rows) {
            if (const FastDigest::Hash* hash = digest->topRowsHash(rows))
                m_byRows.push_back(RowEntry{digest->width, rows, *hash, item});
        }
        m_items.push_back(Item{id, std::move(digest)});
        m_sealed = false;
        return;
    }
    const int width = digest->width;
    const int height = digest->height;
    SizedItem item{id, {}, digest->bandCount > 0, nullptr};
    for (int k = 0; digest->bandCount > 0 && k < FastDigest::kColumnBlocks * 3; ++k)
        item.topRow[k] = static_cast<uint32_t>(digest->blockSums[static_cast<std::size_t>(k)]);
    item.digest = std::move(digest);
    m_bySize[width][height].push_back(std::move(item));
}

void FastMatchIndex::seal()
{
    std::sort(m_byRows.begin(), m_byRows.end(), [](const RowEntry& a, const RowEntry& b) { return a.key() < b.key(); });
    m_sealed = true;
}

void FastMatchIndex::clear()
{
    decltype(m_bySize)().swap(m_bySize);
    std::vector<Item>().swap(m_items);
    std::vector<RowEntry>().swap(m_byRows);
    m_sealed = false;
}
