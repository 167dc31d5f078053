#include "matching/PathTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

} // namespace

std::size_t PathTable::slotOf(std::string_view path) const
{
    // The first slot that holds path or is free (the table is never full).
    const std::size_t mask = m_ids.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(path)&mask;; slot = (slot + 1) & mask) {
        const int32_t id = m_ids[slot];
        if (id < 0 || m_paths[static_cast<std::size_t>(id)] == path)
            return slot;
    }
}

void PathTable::rehash(std::size_t slots)
{
    m_ids.assign(slots, -1);
    for (std::size_t id = 0; id < m_paths.size(); ++id)
        m_ids[slotOf(m_paths[id])] = static_cast<int32_t>(id);
}

void PathTable::reserve(std::size_t paths)
{
    m_paths.reserve(paths);
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * paths, 16));
    if (slots > m_ids.size())
        rehash(slots);
}

const char* PathTable::store(std::string_view path)
{
    if (path.size() > m_blockLeft) {
        // A path longer than a block gets one of its own size.
        const std::size_t bytes = std::max(kBlockBytes, path.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
        m_next = m_blocks.back().get();
        m_blockLeft = bytes;
    }
    char* at = m_next;
    if (!path.empty())
        std::memcpy(at, path.data(), path.size());
    m_next += path.size();
    m_blockLeft -= path.size();
    return at;
}

int PathTable::intern(std::string_view path)
{
    if (2 * (m_paths.size() + 1) > m_ids.size())
        rehash(std::max<std::size_t>(16, 2 * m_ids.size()));
    const std::size_t slot = slotOf(path);
    if (m_ids[slot] >= 0)
        return m_ids[slot];
    const int id = static_cast<int>(m_paths.size());
    m_paths.emplace_back(store(path), path.size());
    m_ids[slot] = id;
    return id;
}

int PathTable::find(std::string_view path) const
{
    return m_ids.empty() ? -1 : m_ids[slotOf(path)];
}

void PathTable::clear()
{
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    std::vector<std::string_view>().swap(m_paths);
    std::vector<int32_t>().swap(m_ids);
    m_next = nullptr;
    m_blockLeft = 0;
}
