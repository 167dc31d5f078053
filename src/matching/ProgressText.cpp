#include "matching/ProgressText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kIntMax = std::numeric_limits<int>::max();

} // namespace

int ProgressMaximum(int64_t totalPairs)
{
    return static_cast<int>(std::clamp<int64_t>(totalPairs, 0, kIntMax));
}

int ProgressValue(int64_t count, int64_t totalPairs)
{
    const int64_t maximum = ProgressMaximum(totalPairs);
    const int64_t clamped = std::clamp<int64_t>(count, 0, std::max<int64_t>(totalPairs, 0));
    if (totalPairs <= kIntMax)
        return static_cast<int>(std::min(clamped, maximum));
    // The product needs more than 64 bits; a long double keeps the scale close enough for a bar.
    const long double scaled = static_cast<long double>(clamped) * maximum / static_cast<long double>(totalPairs);
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(scaled), maximum));
}

std::string ScannedPercentText(int64_t count, int64_t total, const NumberFormat& format)
{
    const double percent = total > 0 ? static_cast<double>(count) / static_cast<double>(total) * 100.0 : 0.0;
    const double tenths = std::floor(percent * 10.0 + 0.5);
    // Written without the C library's locale, which the window's toolkit sets from the environment.
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, tenths / 10.0, std::chars_format::fixed, 1);
    std::string text;
    for (const char* at = digits; at != written.ptr; ++at) {
        if (*at == '.')
            text += format.decimalPoint;
        else
            text += *at;
    }
    return text;
}

std::string GroupedCountText(int64_t count, const NumberFormat& format)
{
    if (count == 0)
        return {};
    const bool negative = count < 0;
    std::string digits = std::to_string(count);
    if (negative)
        digits.erase(0, 1);
    std::string grouped = negative ? "-" : "";
    const std::size_t length = digits.size();
    for (std::size_t k = 0; k < length; ++k) {
        if (k > 0 && (length - k) % 3 == 0)
            grouped += format.groupSeparator;
        grouped += digits[k];
    }
    return grouped;
}
