#include "matching/ProgressText.h"

#include <QLocale>

#include <algorithm>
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

QString ScannedPercentText(int64_t count, int64_t total)
{
    const double percent = total > 0 ? static_cast<double>(count) / static_cast<double>(total) * 100.0 : 0.0;
    const double tenths = std::floor(percent * 10.0 + 0.5);
    QString text = QString::number(tenths / 10.0, 'f', 1);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

QString GroupedCountText(int64_t count)
{
    if (count == 0)
        return {};
    const bool negative = count < 0;
    QString digits = QString::number(count);
    if (negative)
        digits.remove(0, 1);
    const QString separator = QLocale().groupSeparator();
    QString grouped;
    const qsizetype length = digits.size();
    for (qsizetype k = 0; k < length; ++k) {
        if (k > 0 && (length - k) % 3 == 0)
            grouped += separator;
        grouped += digits[k];
    }
    return negative ? QLatin1Char('-') + grouped : grouped;
}
