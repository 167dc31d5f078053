#include "matching/ElapsedTimer.h"

#include <cstdio>

namespace {

// n / d for n >= 0, d > 0, rounded to the nearest whole number with an exact half going to the even one.
int64_t divideHalfEven(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    const int64_t r = n % d;
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        return q + 1;
    return q;
}

} // namespace

ElapsedTimer::ElapsedTimer(const Clock& clock)
    : m_clock(&clock)
{ }

void ElapsedTimer::StartTimer()
{
    m_start = m_clock->now();
}

FixedMilliseconds ElapsedTimer::ReadElapsed()
{
    if (!m_start)
        return {};
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(m_clock->now() - *m_start).count();
    m_start.reset();
    if (elapsed <= 0)
        return {};
    // One unit is 100 ns.
    return FixedMilliseconds::fromUnits(divideHalfEven(elapsed, 100));
}

std::string FormatElapsed(FixedMilliseconds ms)
{
    const int64_t units = ms.units > 0 ? ms.units : 0;
    // Rounding the whole value to microseconds first lets 0.9995 ms and above carry into the milliseconds
    // instead of showing "1000 µs"; every other value reads the same as rounding the fraction alone.
    const int64_t totalMicroseconds = divideHalfEven(units, 10);
    const int64_t totalSeconds = totalMicroseconds / 1000000;
    const int64_t hours = totalSeconds / 3600;
    const int64_t minutes = (totalSeconds / 60) % 60;
    const int64_t seconds = totalSeconds % 60;
    const int64_t milliseconds = (totalMicroseconds / 1000) % 1000;
    const int64_t microseconds = totalMicroseconds % 1000;

    char text[96];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld, %lld ms, %lld \xC2\xB5s", static_cast<long long>(hours),
        static_cast<long long>(minutes), static_cast<long long>(seconds), static_cast<long long>(milliseconds),
        static_cast<long long>(microseconds));
    return text;
}
