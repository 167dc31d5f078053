#pragma once

#include "matching/NumberFormat.h"

#include <cstdint>
#include <string>

// The run's 64-bit pair counts on a progress bar whose range is an int: counts up to INT32_MAX are shown as
// they are, larger totals are scaled down so that the total is the bar's maximum.
[[nodiscard]] int ProgressMaximum(int64_t totalPairs);
// count on the same scale, clamped to 0..ProgressMaximum(totalPairs).
[[nodiscard]] int ProgressValue(int64_t count, int64_t totalPairs);

// count ÷ total × 100 with one decimal ("0.0"; a half rounds up) and format's decimal separator; "0.0" when
// total is not positive.
[[nodiscard]] std::string ScannedPercentText(int64_t count, int64_t total, const NumberFormat& format);

// count with format's thousands separator every three digits ("#,###"); zero gives the empty text.
[[nodiscard]] std::string GroupedCountText(int64_t count, const NumberFormat& format);
