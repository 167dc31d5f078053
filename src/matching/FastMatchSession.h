#pragma once

#include "matching/FastRun.h"
#include "matching/RunHost.h"
#include "matching/RunOptions.h"
#include "matching/RunState.h"

class RunHost;
class TextureList;

// A whole run without a window around it, for the command-line tool: the start checks and the report
// header, the fast loop, the finish with its summary and the common ending, in the order and with the
// texts of the window's run, on the host given. Turbo Mode is taken as on throughout.
class FastMatchSession final
{
public:
    enum class Outcome
    {
        Refused, // a start check failed; its message went to the host
        Finished,
        Aborted,
    };

    // Counts as they stood when the summary was written (the run zeroes its own afterwards).
    struct Totals
    {
        int64_t errors = 0;
        int32_t matches = 0;
        int64_t scanned = 0;
    };

    FastMatchSession(
        RunHost& host, TextureList& sourceList, TextureList& matchList, const FastRunOptions& options = {});

    [[nodiscard]] Outcome run(const RunOptions& options);

    [[nodiscard]] const Totals& totals() const { return m_totals; }
    [[nodiscard]] const FastRunStats& stats() const { return m_stats; }
    [[nodiscard]] RunState& state() { return m_state; }

private:
    [[nodiscard]] bool startChecks(const RunOptions& options);
    [[nodiscard]] bool validateFolder(const std::string& path, const QString& caption, RunControl target);
    void prepare();
    void finish(const std::string& elapsed);
    void commonEnding();

    RunHost& m_host;
    TextureList& m_sourceList;
    TextureList& m_matchList;
    FastRunOptions m_options;
    RunState m_state;
    Totals m_totals;
    FastRunStats m_stats;
};
