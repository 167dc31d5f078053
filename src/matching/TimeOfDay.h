#pragma once

#include <QTime>

#include <ctime>

// The local time of day to the second, for report lines. Working it out asks the system for its time zone
// every time (a file lookup); within one second of the system clock the answer cannot change, so it is kept
// for that second.
class TimeOfDay
{
public:
    [[nodiscard]] QTime now();

private:
    std::time_t m_second = -1;
    QTime m_time;
};
