#pragma once

#include "platform/Surface.h"

#include <array>
#include <optional>

// What tells two comparison surfaces apart, for the pair view. Channels are numbered as the pixel bytes lie:
// 0 blue, 1 green, 2 red. The fourth byte is never looked at, as in the comparison.

// The largest difference of one channel over the common area, and the first place (row by row from the top
// left) where it occurs; x and y are -1 when the common area is empty.
struct ChannelDifference
{
    int largest = 0;
    int x = -1;
    int y = -1;
};

struct PairDifference
{
    // The common area: the top-left part that both pictures cover.
    int width = 0;
    int height = 0;
    std::array<ChannelDifference, 3> channels{};
    // width x height: each pixel's channel holds the difference of that channel, so equal pixels are black.
    Surface map;
    // The smallest tolerance at which the comparison calls the two a match, without and with Ignore
    // Stretching; none when no tolerance does (their sizes rule it out).
    std::optional<int> toleranceToMatch;
    std::optional<int> toleranceToMatchIgnoringStretch;
};

// The highest tolerance the comparison takes.
inline constexpr int kHighestTolerance = 255;

[[nodiscard]] PairDifference ComparePair(const Surface& a, const Surface& b);

// The smallest tolerance in 0..255 at which CompareImage(a, b, tolerance, ignoreStretch) holds, found with the
// comparison itself so that it agrees with every verdict; none when none does.
[[nodiscard]] std::optional<int> SmallestMatchingTolerance(const Surface& a, const Surface& b, bool ignoreStretch);
