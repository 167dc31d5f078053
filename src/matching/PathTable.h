#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Paths by id, each path's text held once: in blocks that never move (a view stays valid until clear()), and
// found again through an open-addressing table of ids, so that a path costs its bytes and a few words rather
// than a string and a hash node of its own. Not safe for concurrent use.
class PathTable final
{
public:
    // The id of path: the next id (0, 1, ...) when it is new.
    int intern(std::string_view path);
    // -1 when the path was never interned.
    [[nodiscard]] int find(std::string_view path) const;
    [[nodiscard]] std::string_view path(int id) const { return m_paths[static_cast<std::size_t>(id)]; }
    [[nodiscard]] int size() const { return static_cast<int>(m_paths.size()); }
    // Room for this many paths without the tables growing step by step.
    void reserve(std::size_t paths);
    // Forgets every path (a few large blocks: quick at any size).
    void clear();

private:
    [[nodiscard]] std::size_t slotOf(std::string_view path) const;
    [[nodiscard]] const char* store(std::string_view path);
    void rehash(std::size_t slots);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr; // the free end of the last block
    std::size_t m_blockLeft = 0;
    std::vector<std::string_view> m_paths; // by id
    std::vector<int32_t> m_ids; // a power of two of slots, -1 when free; at most half of them taken
};
