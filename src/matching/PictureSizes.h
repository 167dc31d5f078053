#pragma once

#include <set>
#include <shared_mutex>
#include <utility>
#include <vector>

// The sizes of the pictures a run has decoded so far. A digest keeps the hashes of its top rows only at the
// heights that a picture of its width has, the only ones a comparison can ask for; a picture of a new size
// met later finds no hash in the digests made before it, which then tell nothing about its rows. Safe to use
// from many threads.
class PictureSizes final
{
public:
    void note(int width, int height);
    // The heights noted for this width from `from` up to but not including `to`, ascending, for a digest
    // about to be made.
    [[nodiscard]] std::vector<int> heights(int width, int from, int to);
    // False once a size of this width was first noted after a digest of the width was made: then some
    // digests of the width may lack a hash that a comparison asks for.
    [[nodiscard]] bool settled(int width) const;

private:
    // Every decode notes its size and asks for heights, on every worker at once; after the first files
    // nearly all of that only reads, which the workers do side by side.
    mutable std::shared_mutex m_mutex;
    std::set<std::pair<int, int>> m_sizes;
    std::set<int> m_digestWidths;
    std::set<int> m_unsettledWidths;
};
