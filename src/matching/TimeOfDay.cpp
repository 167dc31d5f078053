#include "matching/TimeOfDay.h"

#include <algorithm>

std::chrono::seconds TimeOfDay::now()
{
    // Not std::time: glibc answers it from the clock tick, which lags the precise clock (the one the toolkit
    // and every other clock reading uses) by up to a few milliseconds around each second's turn.
    const std::time_t second = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (second != m_second) {
        m_second = second;
        std::tm local{};
#ifdef _WIN32
        const bool known = localtime_s(&local, &second) == 0;
#else
        const bool known = localtime_r(&second, &local) != nullptr;
#endif
        // A leap second (60) reads as the last second of its minute.
        m_time = known ? std::chrono::seconds(local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59))
                       : std::chrono::seconds(-1);
    }
    return m_time;
}
