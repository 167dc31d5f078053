#include "png/ChunkTable.h"

#include <charconv>

namespace {

// Splits "IDAT12" into ("IDAT", 12); ordinal 0 when the key has no valid ordinal.
std::pair<std::string_view, int> splitKey(std::string_view key)
{
    if (key.size() < 5)
        return {key, 0};
    const std::string_view type = key.substr(0, 4);
    const std::string_view digits = key.substr(4);
    if (digits.front() == '0')
        return {type, 0};
    int ordinal = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ordinal);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return {type, 0};
    return {type, ordinal};
}

} // namespace

std::string ChunkTable::add(PNGCHUNK chunk)
{
    TypeIndex& index = m_byType[chunk.ChkType];
    index.positions.push_back(m_chunks.size());
    std::string key = chunk.ChkType + std::to_string(index.positions.size());
    m_chunks.push_back(std::move(chunk));
    return key;
}

bool ChunkTable::ChunkExists(std::string_view key) const
{
    return chunk(key) != nullptr;
}

const PNGCHUNK* ChunkTable::chunk(std::string_view key) const
{
    const auto [type, ordinal] = splitKey(key);
    return chunk(type, ordinal);
}

const PNGCHUNK* ChunkTable::chunk(std::string_view type, int ordinal) const
{
    if (ordinal < 1)
        return nullptr;
    const auto it = m_byType.find(std::string(type));
    if (it == m_byType.end() || static_cast<std::size_t>(ordinal) > it->second.positions.size())
        return nullptr;
    return &m_chunks[it->second.positions[static_cast<std::size_t>(ordinal) - 1]];
}

int ChunkTable::count(std::string_view type) const
{
    const auto it = m_byType.find(std::string(type));
    return it == m_byType.end() ? 0 : static_cast<int>(it->second.positions.size());
}

void ChunkTable::clear()
{
    m_chunks.clear();
    m_byType.clear();
}
