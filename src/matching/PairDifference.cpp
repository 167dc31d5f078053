#include "matching/PairDifference.h"

#include "matching/modCompareImage.h"

#include <algorithm>
#include <cstdlib>

std::optional<int> SmallestMatchingTolerance(const Surface& a, const Surface& b, bool ignoreStretch)
{
    const auto matches
        = [&](int tolerance) { return CompareImage(a, b, static_cast<uint8_t>(tolerance), ignoreStretch); };
    if (!matches(kHighestTolerance))
        return std::nullopt;
    // A match at one tolerance is a match at every higher one: halve the range.
    int low = 0;
    int high = kHighestTolerance;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (matches(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

PairDifference ComparePair(const Surface& a, const Surface& b)
{
    PairDifference result;
    result.width = std::min(a.width(), b.width());
    result.height = std::min(a.height(), b.height());
    result.map.reset(result.width, result.height, 0);
    for (int y = 0; y < result.height; ++y) {
        const auto rowA = a.row(y);
        const auto rowB = b.row(y);
        const auto out = result.map.row(y);
        for (int x = 0; x < result.width; ++x) {
            uint32_t shown = 0;
            for (int c = 0; c < 3; ++c) {
                const int shift = 8 * c;
                const int d = std::abs(
                    static_cast<int>((rowA[x] >> shift) & 0xFFu) - static_cast<int>((rowB[x] >> shift) & 0xFFu));
                shown |= static_cast<uint32_t>(d) << shift;
                ChannelDifference& channel = result.channels[c];
                if (channel.x < 0 || d > channel.largest)
                    channel = {d, x, y};
            }
            out[x] = shown;
        }
    }
    result.toleranceToMatch = SmallestMatchingTolerance(a, b, false);
    result.toleranceToMatchIgnoringStretch = SmallestMatchingTolerance(a, b, true);
    return result;
}
