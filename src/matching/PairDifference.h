#pragma once

#include "platform/Surface.h"

#include <array>
#include <optional>
#include <string>

// What tells two comparison surfaces apart, for the pair view. Channels are numbered as the pixel bytes lie:
// 0 blue, 1 green, 2 red. The fourth byte is never looked at, as in the comparison.

// The largest difference of one channel over the common area, and the first place (row by row from the top
// left) where it occurs; x and y are -1 when nothing was compared.
struct ChannelDifference
{
    int largest = 0;
    int x = -1;
    int y = -1;
};

struct PictureSize
{
    int width = 0;
    int height = 0;
};

struct PairDifference
{
    PictureSize source;
    PictureSize match;
    // Pictures of different widths are never compared: nothing below is measured for them.
    bool widthsDiffer = false;
    // The common area: the top-left part that both pictures cover (empty when the widths differ).
    int width = 0;
    int height = 0;
    std::array<ChannelDifference, 3> channels{};
    // The channel with the largest difference of all (the first of equals, red first); its place is where the
    // pair differs most. -1 when nothing was compared.
    int largestChannel = -1;
    // width x height: each pixel's channel holds the difference of that channel, so equal pixels are black.
    Surface map;
    // The smallest tolerance at which the comparison calls the two a match, without and with Ignore
    // Stretching; none when no tolerance does (their sizes rule it out).
    std::optional<int> toleranceToMatch;
    std::optional<int> toleranceToMatchIgnoringStretch;
};

// The highest tolerance the comparison takes.
inline constexpr int kHighestTolerance = 255;

[[nodiscard]] PairDifference ComparePair(const Surface& source, const Surface& match);

// The smallest tolerance in 0..255 at which CompareImage(a, b, tolerance, ignoreStretch) holds, found with the
// comparison itself so that it agrees with every verdict; none when none does.
[[nodiscard]] std::optional<int> SmallestMatchingTolerance(const Surface& a, const Surface& b, bool ignoreStretch);

// The pair view's findings as it words them. highestSliderTolerance is where the slider stops.
[[nodiscard]] std::string pairLargestText(const PairDifference& difference);
[[nodiscard]] std::string pairToleranceText(const PairDifference& difference, int slider, int highestSliderTolerance);

// The map reduced (or enlarged) to width x height, each shown pixel holding the largest difference of each
// channel over the map pixels it covers: a one-pixel difference stays as bright when the map is made smaller.
[[nodiscard]] Surface largestPerCell(const Surface& map, int width, int height);

// The one scale at which both pictures fit a box of room pixels, so that their rows line up: a whole number
// when it enlarges (every pixel the same square); 0 when both pictures or the room are empty.
[[nodiscard]] double fitScale(PictureSize room, PictureSize a, PictureSize b);
