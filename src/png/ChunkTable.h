#pragma once

#include "png/PNGCHUNK.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The chunks of one file in file order, keyed by type and 1-based ordinal among chunks of that type
// ("IDAT1", "IDAT2", "tEXt1"). A count per type gives the next ordinal at once, however many chunks of
// that type the file holds.
class ChunkTable final
{
public:
    // Stores the chunk under its type and the next ordinal; returns that key.
    std::string add(PNGCHUNK chunk);

    [[nodiscard]] bool ChunkExists(std::string_view key) const;
    // The chunk stored under key, or nullptr.
    [[nodiscard]] const PNGCHUNK* chunk(std::string_view key) const;
    // The ordinal-th chunk (1-based) of a type, or nullptr.
    [[nodiscard]] const PNGCHUNK* chunk(std::string_view type, int ordinal) const;
    // How many chunks of a type are stored.
    [[nodiscard]] int count(std::string_view type) const;

    [[nodiscard]] std::size_t size() const { return m_chunks.size(); }
    [[nodiscard]] bool empty() const { return m_chunks.empty(); }
    // All chunks in file order.
    [[nodiscard]] const std::vector<PNGCHUNK>& chunks() const { return m_chunks; }

    void clear();

private:
    struct TypeIndex
    {
        std::vector<std::size_t> positions; // index into m_chunks of ordinal 1, 2, ...
    };
    std::vector<PNGCHUNK> m_chunks;
    std::unordered_map<std::string, TypeIndex> m_byType;
};
