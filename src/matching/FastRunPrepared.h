#pragma once

// What the fast run's preparation hands to its walk: the lists in path ids, the classes of identical pictures
// with the pairs found between them, and the paths' identities. The walk reads it and changes none of it.
#include "files/modFiles.h"
#include "matching/FastDigest.h"
#include "matching/FastMatchIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace fastrun {

// Identical pictures (same size, same hash of all rows) form one class: they match the same textures, so
// the index holds one item per class and a verdict is worked out once per pair of classes.
struct ClassKey
{
    int width;
    int height;
    FastDigest::Hash hash;
    friend bool operator==(const ClassKey&, const ClassKey&) = default;
};

struct ClassKeyHasher
{
    std::size_t operator()(const ClassKey& key) const
    {
        return static_cast<std::size_t>(key.hash.low ^ key.hash.high ^ (static_cast<uint64_t>(key.width) << 40)
            ^ (static_cast<uint64_t>(key.height) << 20));
    }
};

inline ClassKey classKeyOf(const FastDigest& digest)
{
    const FastDigest::Hash* full = digest.topRowsHash(digest.height);
    return ClassKey{digest.width, digest.height, full ? *full : FastDigest::Hash{}};
}

struct SourceClass
{
    std::shared_ptr<const FastDigest> digest;
    std::vector<int> members; // path ids
    std::vector<int> matchClasses; // Match classes that match this picture, as the files stood when decoded
};

struct MatchClass
{
    std::shared_ptr<const FastDigest> digest;
    std::vector<int> members; // path ids
    std::vector<int32_t> positions; // Match list positions, ascending
};

// The classes of one path (a file listed in either list, under one spelling); -1 when none.
struct PathClasses
{
    int sourceClass = -1;
    int matchClass = -1;
};

// The lists in path ids: the first stage's result, which every later stage reads.
struct PathLists
{
    std::vector<int> sourceIdAt; // by Source position - 1; -1 for folder entries
    std::vector<int> matchIdAt; // by Match position - 1
    // The Match positions that list path id, ascending: matchPositions[matchPositionsFrom[id] ..
    // matchPositionsFrom[id + 1]). One table for all paths, as most are listed once or not at all.
    std::vector<int32_t> matchPositionsFrom;
    std::vector<int32_t> matchPositions;

    [[nodiscard]] std::size_t paths() const { return matchPositionsFrom.empty() ? 0 : matchPositionsFrom.size() - 1; }
    // The path ids at Source position i and Match position j (from 1).
    [[nodiscard]] int sourceId(int32_t i) const { return sourceIdAt[static_cast<std::size_t>(i - 1)]; }
    [[nodiscard]] int matchId(int32_t j) const { return matchIdAt[static_cast<std::size_t>(j - 1)]; }
    [[nodiscard]] std::span<const int32_t> matchPositionsOf(int id) const
    {
        const auto k = static_cast<std::size_t>(id);
        const auto from = static_cast<std::size_t>(matchPositionsFrom[k]);
        return {matchPositions.data() + from, static_cast<std::size_t>(matchPositionsFrom[k + 1]) - from};
    }
};

// Identical pictures of each list, and the indexes that find the classes a picture may match.
struct PictureClasses
{
    PictureClasses(uint8_t tolerance, bool ignoreStretch)
        : sourceIndex(tolerance, ignoreStretch)
        , matchIndex(tolerance, ignoreStretch)
    { }

    std::vector<SourceClass> source;
    std::vector<MatchClass> match;
    std::vector<PathClasses> byPath; // by path id
    FastMatchIndex sourceIndex;
    FastMatchIndex matchIndex;

    [[nodiscard]] PathClasses& of(int id) { return byPath[static_cast<std::size_t>(id)]; }
    [[nodiscard]] const PathClasses& of(int id) const { return byPath[static_cast<std::size_t>(id)]; }
};

// A path id under the identity of the file it named when decoded.
struct IdentityId
{
    modFiles::FileIdentity identity;
    int id;
    friend auto operator<=>(const IdentityId&, const IdentityId&) = default;
};

// The preparation's result: built by its stages one after the other, then read by the walk.
struct PreparedRun
{
    PreparedRun(PathLists lists, uint8_t tolerance, bool ignoreStretch)
        : lists(std::move(lists))
        , classes(tolerance, ignoreStretch)
    { }

    PathLists lists;
    PictureClasses classes;
    std::vector<IdentityId> idsByIdentity; // sorted
    std::set<int32_t> failedPositions; // Match positions whose files could not be opened
};

} // namespace fastrun
