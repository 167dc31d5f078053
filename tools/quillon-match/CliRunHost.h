#pragma once

#include "matching/RunHost.h"
#include "matching/TimeOfDay.h"
#include "tools/quillon-match/CliMatchRecords.h"

#include <atomic>
#include <functional>
#include <map>
#include <ostream>
#include <string>

// The run's window for the command line: the report goes to a stream as it is written, the replace question
// of a Copy is answered by --overwrite, and waits take no real time (there is nobody to watch). An interrupt
// request (Ctrl+C) stops the run as a confirmed Stop does. What only a window shows is left out.
class CliRunHost final : public RunHost
{
public:
    CliRunHost(std::ostream* report, std::ostream& errors, bool progressLine, bool overwrite);

    // Where a record of every match goes (see recordMatch), in which format; with dryRun the operations are
    // only planned and recorded, and succeed.
    void setRecords(
        std::ostream* records, CliFormat format, bool nullSeparated, bool dryRun, const std::string& workingFolder);
    // Writes the record of the match whose operation ran last. What an operation did is written before the
    // next one starts.
    void recordMatch(const std::string& source, const std::string& match, bool ok);
    // Matches whose operation failed.
    [[nodiscard]] long long failedOperations() const { return m_failedOperations; }

    // Set from a signal handler.
    static std::atomic<bool>& interruptRequested();

    void processEvents() override;
    void sleepMilliseconds(int ms) override;
    [[nodiscard]] std::chrono::steady_clock::time_point steadyNow() override;
    [[nodiscard]] std::chrono::seconds timeOfDay() override;
    // The command line's own fixed separators, whatever the locale.
    [[nodiscard]] NumberFormat numberFormat() override { return {}; }
    [[nodiscard]] bool turboMode() override { return true; }
    void setPanelText(StatusPanel panel, const std::string& text) override;
    void appendReport(const std::string& text) override;
    // Standard error gets the whole message; the report stays the design's.
    [[nodiscard]] std::string explainFailure(const std::string& cause, const std::string& message) override;
    [[nodiscard]] bool carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal) override;
    void showProgress(const RunProgress& progress) override;
    [[nodiscard]] bool ask(RunQuestion question, const std::string& text, const std::string& title) override;

    // Ends the progress line, if one is showing.
    void endProgressLine();

private:
    [[nodiscard]] std::string panelText(StatusPanel panel) const;

    std::ostream* m_report;
    std::ostream& m_errors;
    bool m_progressLine;
    bool m_overwrite;
    bool m_progressShown = false;
    std::ostream* m_records = nullptr;
    CliFormat m_format = CliFormat::Report;
    bool m_nullSeparated = false;
    std::string m_workingFolder;
    bool m_dryRun = false;
    long long m_failedOperations = 0;
    // The operation that ran last: did it touch files, what it did, and why it failed.
    bool m_lastTouched = false;
    MatchRecord m_last;
    std::map<StatusPanel, std::string> m_panels;
    std::chrono::milliseconds m_skipped{0};
    std::chrono::steady_clock::time_point m_lastProgress;
    TimeOfDay m_timeOfDay;
};
