#pragma once

#include <chrono>
#include <ctime>

// The local time of day to the second (seconds since midnight), for report lines. Working it out asks the
// system for its time zone; within one second of the system clock the answer cannot change, so it is kept
// for that second.
class TimeOfDay
{
public:
    [[nodiscard]] std::chrono::seconds now();

private:
    std::time_t m_second = -1;
    std::chrono::seconds m_time{0};
};
