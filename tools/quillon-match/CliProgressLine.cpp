#include "tools/quillon-match/CliProgressLine.h"

#include <cstdio>

CliProgressLine::CliProgressLine(std::ostream& terminal, bool shown, int columns)
    : m_terminal(terminal)
    , m_shown(shown)
    , m_columns(columns > 1 ? static_cast<std::size_t>(columns - 1) : 79)
{ }

CliProgressLine::~CliProgressLine()
{
    erase();
}

void CliProgressLine::show(const std::string& text, bool force)
{
    if (!m_shown)
        return;
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_drawn > 0 && now - m_last < kInterval)
        return;
    m_last = now;
    // Never wider than the terminal: a line that wraps cannot be taken back with a carriage return.
    const std::string line = text.substr(0, m_columns);
    std::string drawn = "\r" + line;
    if (line.size() < m_drawn)
        drawn += std::string(m_drawn - line.size(), ' ') + "\r" + line;
    m_terminal << drawn << std::flush;
    m_drawn = line.empty() ? 1 : line.size();
}

void CliProgressLine::erase()
{
    if (!m_shown)
        return;
    std::lock_guard lock(m_mutex);
    eraseLocked();
}

void CliProgressLine::eraseLocked()
{
    if (m_drawn == 0)
        return;
    m_terminal << '\r' << std::string(m_drawn, ' ') << '\r' << std::flush;
    m_drawn = 0;
}

CliListingTicker::CliListingTicker(CliProgressLine& line, const std::atomic<std::size_t>& files)
{
    if (!line.shown())
        return;
    // The first frame is drawn here, not by the thread: a listing that ends before the thread first runs
    // still says its phase.
    line.show(listingProgressText(files.load(std::memory_order_relaxed), 0), true);
    const auto start = std::chrono::steady_clock::now();
    m_thread = std::thread([this, &line, &files, start] {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, CliProgressLine::kInterval, [this] { return m_done; })) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            line.show(listingProgressText(files.load(std::memory_order_relaxed), seconds), true);
        }
    });
}

CliListingTicker::~CliListingTicker()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

namespace {

std::string number(double value, const char* form)
{
    char text[32];
    std::snprintf(text, sizeof text, form, value);
    return text;
}

std::string duration(double seconds)
{
    if (seconds < 60)
        return number(seconds, "%.0f s");
    const auto whole = static_cast<long long>(seconds);
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

std::string rateAndRest(double done, double total, double seconds, const char* unit)
{
    if (seconds <= 0 || done <= 0)
        return {};
    const double rate = done / seconds;
    std::string text = "  " + number(rate, "%.0f") + " " + unit + "/s";
    if (total > done)
        text += "  about " + duration((total - done) / rate) + " left";
    return text;
}

} // namespace

std::string listingProgressText(std::size_t files, double seconds)
{
    return "Listing: " + std::to_string(files) + " files"
        + rateAndRest(static_cast<double>(files), 0, seconds, "files");
}

std::string decodingProgressText(std::size_t done, std::size_t total, double seconds)
{
    return "Decoding: " + std::to_string(done) + " of " + std::to_string(total) + " files"
        + rateAndRest(static_cast<double>(done), static_cast<double>(total), seconds, "files");
}

std::string matchingProgressText(double fraction, long long matches, double seconds)
{
    std::string text = "Matching: " + number(fraction * 100, "%.1f") + "%  Matches: " + std::to_string(matches);
    if (fraction > 0 && fraction < 1 && seconds > 0)
        text += "  about " + duration(seconds * (1 - fraction) / fraction) + " left";
    return text;
}
