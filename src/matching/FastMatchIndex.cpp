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
        const int lowest = m_ignoreStretching ? digest->hashFrom : digest->height;
        for (int rows = lowest; rows <= digest->height; ++rows) {
            if (const FastDigest::Hash* hash = digest->topRowsHash(rows))
                m_byRows[HashKey{digest->width, rows, *hash}].push_back(Item{id, digest});
        }
        return;
    }
    const int width = digest->width;
    const int height = digest->height;
    m_bySize[width][height].push_back(Item{id, std::move(digest)});
}
