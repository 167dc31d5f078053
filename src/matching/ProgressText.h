#pragma once

#include <QString>

#include <cstdint>

// The run's 64-bit pair counts on a progress bar whose range is an int: counts up to INT32_MAX are shown as
// they are, larger totals are scaled down so that the total is the bar's maximum.
[[nodiscard]] int ProgressMaximum(int64_t totalPairs);
// count on the same scale, clamped to 0..ProgressMaximum(totalPairs).
[[nodiscard]] int ProgressValue(int64_t count, int64_t totalPairs);

// count ÷ total × 100 with one decimal ("0.0"; a half rounds up) and the locale's decimal separator; "0.0"
// when total is not positive.
[[nodiscard]] QString ScannedPercentText(int64_t count, int64_t total);

// count with the locale's thousands separator every three digits ("#,###"); zero gives the empty text.
[[nodiscard]] QString GroupedCountText(int64_t count);
