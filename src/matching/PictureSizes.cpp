#include "matching/PictureSizes.h"

#include <mutex>

void PictureSizes::note(int width, int height)
{
    {
        std::shared_lock lock(m_mutex);
        if (m_sizes.count({width, height}) != 0)
            return;
    }
    std::lock_guard lock(m_mutex);
    if (m_sizes.emplace(width, height).second && m_digestWidths.count(width) != 0)
        m_unsettledWidths.insert(width);
}

std::vector<int> PictureSizes::heights(int width, int from, int to)
{
    const auto collect = [&] {
        std::vector<int> found;
        for (auto it = m_sizes.lower_bound({width, from}); it != m_sizes.end() && it->first == width && it->second < to;
             ++it)
            found.push_back(it->second);
        return found;
    };
    {
        std::shared_lock lock(m_mutex);
        if (m_digestWidths.count(width) != 0)
            return collect();
    }
    std::lock_guard lock(m_mutex);
    m_digestWidths.insert(width);
    return collect();
}

bool PictureSizes::settled(int width) const
{
    std::shared_lock lock(m_mutex);
    return m_unsettledWidths.count(width) == 0;
}
