#include "matching/TimeOfDay.h"

QTime TimeOfDay::now()
{
    const std::time_t second = std::time(nullptr);
    if (second != m_second) {
        m_second = second;
        const QTime time = QTime::currentTime();
        m_time = QTime(time.hour(), time.minute(), time.second());
    }
    return m_time;
}
