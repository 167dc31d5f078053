#pragma once

#include "matching/RunHost.h"
#include "matching/TimeOfDay.h"
#include "tools/quillon-match/CliMatchRecords.h"
#include "tools/quillon-match/CliProgressLine.h"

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
    // progress: the line on standard error's terminal; outputOnIt: standard output (report and records)
    // shows on that terminal too.
    CliRunHost(std::ostream* report, std::ostream& errors, CliProgressLine& progress, bool outputOnIt, bool overwrite);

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
    void noteResources(const std::string& text) override;
    [[nodiscard]] OperationOutcome carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal) override;
    // Without --overwrite a copy never replaces: a file in its way is an error a script sees in the status.
    [[nodiscard]] bool keptFilesAreSkips() const override { return false; }
    void showProgress(const RunProgress& progress) override;
    [[nodiscard]] bool ask(RunQuestion question, const std::string& text, const std::string& title) override;

    // Ends the progress line, if one is showing.
    void endProgressLine();
    // The count of files decoded, while the files are decoded.
    void showDecoding(std::size_t done, std::size_t total);
    void showRunStarting(int progressMaximum) override { m_progressMaximum = progressMaximum; }
    // The start checks passed: a CSV's header goes first (a refused start writes no records at all).
    void showRunStarted() override;

private:
    [[nodiscard]] std::string panelText(StatusPanel panel) const;

    std::ostream* m_report;
    std::ostream& m_errors;
    CliProgressLine& m_progress;
    bool m_outputOnProgressTerminal;
    bool m_overwrite;
    // What the progress line tells.
    std::size_t m_decoded = 0;
    std::size_t m_toDecode = 0;
    std::chrono::steady_clock::time_point m_phaseStart = std::chrono::steady_clock::now();
    int m_progressMaximum = 0;
    int m_progressValue = 0;
    long long m_matches = 0;
    std::ostream* m_records = nullptr;
    CliFormat m_format = CliFormat::Report;
    bool m_nullSeparated = false;
    std::string m_workingFolder;
    bool m_dryRun = false;
    long long m_failedOperations = 0;
    // The operation that ran last: did it touch files, what it did, and why it failed.
    bool m_lastTouched = false;
    MatchRecord m_last;
    PlannedFiles m_planned; // a dry run's files as its plans so far would have left them
    std::map<StatusPanel, std::string> m_panels;
    std::chrono::milliseconds m_skipped{0};
    TimeOfDay m_timeOfDay;
};
