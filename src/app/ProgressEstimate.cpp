#include "app/ProgressEstimate.h"

void ProgressEstimate::resume(TimePoint now)
{
    if (m_going)
        return;
    m_going = true;
    m_since = now;
}

void ProgressEstimate::pause(TimePoint now)
{
    if (!m_going)
        return;
    m_activeBefore += now - m_since;
    m_going = false;
}

void ProgressEstimate::reset()
{
    m_activeBefore = std::chrono::nanoseconds(0);
    m_going = false;
}

std::chrono::nanoseconds ProgressEstimate::active(TimePoint now) const
{
    return m_activeBefore + (m_going ? now - m_since : std::chrono::nanoseconds(0));
}

QString ProgressEstimate::remainingText(TimePoint now, int64_t done, int64_t total) const
{
    const std::chrono::nanoseconds spent = active(now);
    if (done <= 0 || total <= done || spent < std::chrono::seconds(1))
        return {};
    const double perItem = std::chrono::duration<double>(spent).count() / static_cast<double>(done);
    const double left = perItem * static_cast<double>(total - done);
    return textFor(std::chrono::seconds(static_cast<int64_t>(left + 0.5)));
}

QString ProgressEstimate::textFor(std::chrono::seconds remaining)
{
    const int64_t s = remaining.count();
    if (s < 10)
        return QStringLiteral("A few seconds left");
    if (s < 90)
        return QStringLiteral("About %1 seconds left").arg((s + 2) / 5 * 5);
    const int64_t minutes = (s + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("About %1 minutes left").arg(minutes);
    const int64_t hours = minutes / 60;
    const int64_t rest = minutes % 60;
    const QString h = hours == 1 ? QStringLiteral("1 hour") : QStringLiteral("%1 hours").arg(hours);
    if (rest == 0)
        return QStringLiteral("About %1 left").arg(h);
    return QStringLiteral("About %1 %2 minutes left").arg(h).arg(rest);
}
