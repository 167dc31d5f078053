#include "window/RunStartText.h"

#include <cstdio>
#include <ctime>

namespace {

// Seconds since the epoch of a broken-down UTC time (the inverse of gmtime).
bool fromUtc(std::tm& utc, std::time_t& seconds)
{
#ifdef _WIN32
    seconds = ::_mkgmtime(&utc);
#else
    seconds = ::timegm(&utc);
#endif
    return seconds != static_cast<std::time_t>(-1);
}

bool toLocal(std::time_t seconds, std::tm& local)
{
#ifdef _WIN32
    return ::localtime_s(&local, &seconds) == 0;
#else
    return ::localtime_r(&seconds, &local) != nullptr;
#endif
}

} // namespace

std::string runStartText(const std::string& utc)
{
    std::tm time{};
    char zone = 0;
    int used = 0;
    if (std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &time.tm_year, &time.tm_mon, &time.tm_mday,
            &time.tm_hour, &time.tm_min, &time.tm_sec, &zone, &used)
            != 7
        || zone != 'Z' || static_cast<std::size_t>(used) != utc.size())
        return utc;
    time.tm_year -= 1900;
    time.tm_mon -= 1;
    std::time_t seconds = 0;
    std::tm local{};
    if (!fromUtc(time, seconds) || !toLocal(seconds, local))
        return utc;
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0 ? std::string(text) : utc;
}
