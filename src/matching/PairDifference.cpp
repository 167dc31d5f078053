#include "matching/PairDifference.h"

#include "matching/modCompareImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kChannelNames[3] = {"blue", "green", "red"};

std::string number(int value)
{
    return std::to_string(value);
}

// Why the heights alone rule a match out, or empty when they do not.
std::string heightsReason(const PairDifference& d, bool ignoreStretch)
{
    const int a = d.source.height;
    const int b = d.match.height;
    if (sizesCanMatch(d.source.width, a, d.match.width, b, ignoreStretch))
        return {};
    if (!ignoreStretch)
        return "the heights differ: " + number(a) + " and " + number(b) + " pixels";
    return "the heights " + number(a) + " and " + number(b) + " differ by more than "
        + number(StretchAllowance(comparedRows(a, b))) + " rows";
}

std::string verdict(const PairDifference& d, const std::optional<int>& at, bool ignoreStretch, int highest)
{
    if (at && *at > highest)
        return "match only from tolerance " + number(*at) + ", not within any tolerance the slider offers";
    if (at)
        return "match from tolerance " + number(*at);
    return "never match (" + heightsReason(d, ignoreStretch) + ")";
}

} // namespace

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

PairDifference ComparePair(const Surface& source, const Surface& match)
{
    PairDifference result;
    result.source = {source.width(), source.height()};
    result.match = {match.width(), match.height()};
    result.widthsDiffer = source.width() != match.width();
    if (result.widthsDiffer)
        return result;
    result.width = source.width();
    result.height = std::min(source.height(), match.height());
    result.map.reset(result.width, result.height, 0);
    for (int y = 0; y < result.height; ++y) {
        const auto rowA = source.row(y);
        const auto rowB = match.row(y);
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
    if (result.width > 0 && result.height > 0) {
        result.largestChannel = 2;
        for (int c = 1; c >= 0; --c) {
            if (result.channels[c].largest > result.channels[result.largestChannel].largest)
                result.largestChannel = c;
        }
    }
    result.toleranceToMatch = SmallestMatchingTolerance(source, match, false);
    result.toleranceToMatchIgnoringStretch = SmallestMatchingTolerance(source, match, true);
    return result;
}

std::string pairLargestText(const PairDifference& difference)
{
    if (difference.widthsDiffer) {
        return "No difference measured: the Source is " + number(difference.source.width)
            + " pixels wide and the Match " + number(difference.match.width)
            + ", and pictures of different widths are never compared.";
    }
    if (difference.width == 0 || difference.height == 0)
        return "Largest difference: nothing to compare.";
    std::string text = "Largest difference:";
    // Red, green, blue, as colours are usually named.
    for (int c = 2; c >= 0; --c) {
        const ChannelDifference& channel = difference.channels[c];
        // Appended piece by piece: GCC 12's Release build takes "literal" + temporary for an overlapping copy.
        text += ' ';
        text += kChannelNames[c];
        text += ' ';
        text += number(channel.largest);
        if (channel.largest > 0) {
            text += " at (";
            text += number(channel.x);
            text += ", ";
            text += number(channel.y);
            text += ')';
        }
        text += c > 0 ? ";" : ".";
    }
    return text;
}

std::string pairToleranceText(const PairDifference& difference, int slider, int highestSliderTolerance)
{
    const std::string stands = " The slider stands at " + number(slider) + ".";
    if (difference.widthsDiffer) {
        return "They cannot match at any tolerance, with or without Ignore Stretching: their widths differ ("
            + number(difference.source.width) + " and " + number(difference.match.width) + " pixels)." + stands;
    }
    return "Without Ignore Stretching they "
        + verdict(difference, difference.toleranceToMatch, false, highestSliderTolerance) + "; with it they "
        + verdict(difference, difference.toleranceToMatchIgnoringStretch, true, highestSliderTolerance) + "." + stands;
}

Surface largestPerCell(const Surface& map, int width, int height)
{
    Surface shown;
    if (width <= 0 || height <= 0 || map.width() <= 0 || map.height() <= 0)
        return shown;
    shown.reset(width, height, 0);
    // The map pixels [first, last) that shown pixel i of n covers: at least one.
    const auto cell = [](int i, int n, int size) {
        const auto first = static_cast<int>(static_cast<int64_t>(i) * size / n);
        const auto end = static_cast<int>((static_cast<int64_t>(i + 1) * size + n - 1) / n);
        return std::pair{first, std::max(end, first + 1)};
    };
    for (int y = 0; y < height; ++y) {
        const auto [top, bottom] = cell(y, height, map.height());
        const auto out = shown.row(y);
        for (int x = 0; x < width; ++x) {
            const auto [left, right] = cell(x, width, map.width());
            uint32_t largest[3] = {0, 0, 0};
            for (int my = top; my < bottom; ++my) {
                const auto in = map.row(my);
                for (int mx = left; mx < right; ++mx) {
                    for (int c = 0; c < 3; ++c)
                        largest[c] = std::max(largest[c], (in[mx] >> (8 * c)) & 0xFFu);
                }
            }
            out[x] = largest[0] | largest[1] << 8 | largest[2] << 16;
        }
    }
    return shown;
}

double fitScale(PictureSize room, PictureSize a, PictureSize b)
{
    const int width = std::max(a.width, b.width);
    const int height = std::max(a.height, b.height);
    if (width <= 0 || height <= 0 || room.width <= 0 || room.height <= 0)
        return 0;
    const double scale = std::min(static_cast<double>(room.width) / width, static_cast<double>(room.height) / height);
    return scale >= 1 ? std::floor(scale) : scale;
}
