#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

// The progress line on a terminal: one line, redrawn in place, that is erased (blanks, then the cursor back
// at the start) before anything else is written to that terminal and at the end, so that it never stays
// behind or glues itself to another line. Safe to use from two threads.
class CliProgressLine
{
public:
    // shown false: nothing is ever written. columns: the terminal's width (0 when not known).
    CliProgressLine(std::ostream& terminal, bool shown, int columns);
    ~CliProgressLine();

    [[nodiscard]] bool shown() const { return m_shown; }
    // Draws text in place of the line shown, when due (every kInterval) or when forced.
    void show(const std::string& text, bool force = false);
    // Takes the line away, if one is showing.
    void erase();

    static constexpr std::chrono::milliseconds kInterval{200};

private:
    void eraseLocked();

    std::ostream& m_terminal;
    bool m_shown;
    std::size_t m_columns;
    std::mutex m_mutex;
    std::size_t m_drawn = 0; // the width of the line showing, 0 when none is
    std::chrono::steady_clock::time_point m_last;
};

// While it lives, the listing's progress on the line, from a thread of its own: the listing does not stop to
// tell how far it got. files: counted by the listing.
class CliListingTicker
{
public:
    CliListingTicker(CliProgressLine& line, const std::atomic<std::size_t>& files);
    ~CliListingTicker();
    CliListingTicker(const CliListingTicker&) = delete;
    CliListingTicker& operator=(const CliListingTicker&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// The texts of the phases: what is done, how fast, and about how long the rest takes.
[[nodiscard]] std::string listingProgressText(std::size_t files, double seconds);
[[nodiscard]] std::string decodingProgressText(std::size_t done, std::size_t total, double seconds);
// fraction: of the pairs scanned, 0 to 1.
[[nodiscard]] std::string matchingProgressText(double fraction, long long matches, double seconds);
