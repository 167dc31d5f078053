#include "window/ProgressEstimate.h"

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

std::string ProgressEstimate::remainingText(TimePoint now, int64_t done, int64_t total) const
{
    const std::chrono::nanoseconds spent = active(now);
    if (done <= 0 || total <= done || spent < std::chrono::seconds(1))
        return {};
    const double perItem = std::chrono::duration<double>(spent).count() / static_cast<double>(done);
    const double left = perItem * static_cast<double>(total - done);
    return textFor(std::chrono::seconds(static_cast<int64_t>(left + 0.5)));
}

std::string ProgressEstimate::textFor(std::chrono::seconds remaining)
{
    const int64_t s = remaining.count();
    if (s < 10)
        return "A few seconds left";
    if (s < 90)
        return "About " + std::to_string((s + 2) / 5 * 5) + " seconds left";
    const int64_t minutes = (s + 30) / 60;
    if (minutes < 60)
        return "About " + std::to_string(minutes) + " minutes left";
    const int64_t hours = minutes / 60;
    const int64_t rest = minutes % 60;
    const std::string h = hours == 1 ? std::string("1 hour") : std::to_string(hours) + " hours";
    if (rest == 0)
        return "About " + h + " left";
    return "About " + h + " " + std::to_string(rest) + " minutes left";
}
