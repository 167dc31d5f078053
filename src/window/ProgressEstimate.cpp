#include "window/ProgressEstimate.h"

#include <cmath>

namespace {

constexpr double kSmoothingSeconds = 10.0;

} // namespace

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
    *this = ProgressEstimate();
}

std::chrono::nanoseconds ProgressEstimate::active(TimePoint now) const
{
    return m_activeBefore + (m_going ? now - m_since : std::chrono::nanoseconds(0));
}

void ProgressEstimate::update(TimePoint now, int64_t compared)
{
    const std::chrono::nanoseconds at = active(now);
    const std::chrono::nanoseconds span = at - m_sampledAt;
    if (span < std::chrono::seconds(1))
        return;
    const double seconds = std::chrono::duration<double>(span).count();
    const int64_t more = compared - m_sampledCompared;
    m_sampledAt = at;
    m_sampledCompared = compared;
    // A stretch without comparisons (a long decode, the fast run's walk) says nothing new about the pace.
    if (more <= 0)
        return;
    const double pace = static_cast<double>(more) / seconds;
    // Each second weighs about a tenth: the estimate follows a lasting change within half a minute.
    const double weight = m_pace > 0 ? 1.0 - std::exp(-seconds / kSmoothingSeconds) : 1.0;
    m_pace += weight * (pace - m_pace);
}

std::optional<std::chrono::seconds> ProgressEstimate::remaining(int64_t pairsLeft) const
{
    if (m_pace <= 0 || pairsLeft <= 0)
        return std::nullopt;
    return std::chrono::seconds(static_cast<int64_t>(static_cast<double>(pairsLeft) / m_pace + 0.5));
}

std::string ProgressEstimate::remainingText(int64_t pairsLeft) const
{
    const std::optional<std::chrono::seconds> left = remaining(pairsLeft);
    return left ? textFor(*left) : std::string();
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
    return "About " + h + " " + std::to_string(rest) + (rest == 1 ? " minute left" : " minutes left");
}
