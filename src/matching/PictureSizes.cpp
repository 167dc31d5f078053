#include "matching/PictureSizes.h"

void PictureSizes::note(int width, int height)
{
    std::lock_guard lock(m_mutex);
    if (m_sizes.emplace(width, height).second && m_digestWidths.count(width) != 0)
        m_unsettledWidths.insert(width);
}

std::vector<int> PictureSizes::heights(int width, int from, int to)
{
    std::vector<int> found;
    std::lock_guard lock(m_mutex);
    m_digestWidths.insert(width);
    for (auto it = m_sizes.lower_bound({width, from}); it != m_sizes.end() && it->first == width && it->second < to;
         ++it)
        found.push_back(it->second);
    return found;
}

bool PictureSizes::settled(int width) const
{
    std::lock_guard lock(m_mutex);
    return m_unsettledWidths.count(width) == 0;
}
