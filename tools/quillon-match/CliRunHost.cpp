#include "tools/quillon-match/CliRunHost.h"

#include "tools/quillon-match/CliTextureAdder.h"

CliRunHost::CliRunHost(
    std::ostream* report, std::ostream& errors, CliProgressLine& progress, bool outputOnIt, bool overwrite)
    : m_report(report)
    , m_errors(errors)
    , m_progress(progress)
    , m_outputOnProgressTerminal(outputOnIt)
    , m_overwrite(overwrite)
{ }

std::atomic<bool>& CliRunHost::interruptRequested()
{
    static std::atomic<bool> requested{false};
    return requested;
}

void CliRunHost::setRecords(
    std::ostream* records, CliFormat format, bool nullSeparated, bool dryRun, const std::string& workingFolder)
{
    m_records = records;
    m_workingFolder = workingFolder;
    m_format = format;
    m_nullSeparated = nullSeparated;
    m_dryRun = dryRun;
}

OperationOutcome CliRunHost::carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal)
{
    m_last = MatchRecord{};
    m_lastTouched = !plan.steps.empty() && !m_dryRun;
    // What was written so far must have arrived before a file is touched: an output that cannot take the
    // record of an operation stops the run before that operation instead of after it.
    std::ostream* record = m_report != nullptr ? m_report : m_records;
    if (m_lastTouched && record != nullptr && !record->flush().good()) {
        stopRun();
        return OperationOutcome::Failed;
    }
    // The steps as the files stand before the operation, only when a record tells them.
    const bool described = m_dryRun || m_format == CliFormat::Json || m_format == CliFormat::Csv;
    if (described) {
        // A real run's steps change the files themselves; a dry run remembers what its plans would have done.
        PlannedFiles fresh;
        m_last.actions = planActions(plan, m_overwrite, m_dryRun ? m_planned : fresh);
        // Full paths: the output and mirror folders may have been given relative to the working folder.
        for (PlannedAction& action : m_last.actions) {
            for (std::string& path : action.paths)
                path = absoluteFrom(path, m_workingFolder);
        }
    }
    OperationOutcome outcome = OperationOutcome::Done;
    if (m_dryRun) {
        m_last.outcome = "planned";
        for (const PlannedAction& action : m_last.actions) {
            if (!action.obstacle.empty()) {
                m_last.outcome = "bound-to-fail";
                m_last.cause = action.obstacle;
                break;
            }
        }
    } else {
        outcome = RunHost::carryOutOperation(plan, journal);
        // Kept: the file already in the output folder stays, as --overwrite was not given.
        m_last.outcome = outcome == OperationOutcome::Done ? "ok"
            : outcome == OperationOutcome::Kept            ? "kept"
                                                           : "failed";
        m_failedOperations += outcome == OperationOutcome::Failed ? 1 : 0;
    }
    // The report block is on its way before the next operation starts.
    if (m_lastTouched && m_report != nullptr)
        m_report->flush();
    return outcome;
}

void CliRunHost::showRunStarted()
{
    if (m_records != nullptr && m_format == CliFormat::Csv)
        *m_records << csvHeader();
}

void CliRunHost::recordMatch(const std::string& source, const std::string& match, bool ok)
{
    ++m_matches;
    if (m_records == nullptr)
        return;
    if (m_outputOnProgressTerminal)
        m_progress.erase();
    if (m_format == CliFormat::Pairs) {
        const char separator = m_nullSeparated ? '\0' : '\t';
        const char end = m_nullSeparated ? '\0' : '\n';
        const std::string outcome = m_dryRun || m_last.outcome == "kept" ? m_last.outcome : ok ? "ok" : "failed";
        *m_records << (source + separator + match + separator + outcome + end); // one write
    } else {
        m_last.source = source;
        m_last.match = match;
        *m_records << recordText(m_last, m_format);
    }
    if (m_lastTouched)
        m_records->flush();
}

void CliRunHost::processEvents()
{
    if (interruptRequested().exchange(false))
        stopRun();

    if (!m_progress.shown())
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_phaseStart).count();
    if (m_toDecode == 0)
        m_progress.show("Preparing the run");
    else if (m_decoded < m_toDecode)
        m_progress.show(decodingProgressText(m_decoded, m_toDecode, seconds));
    else {
        const double fraction = m_progressMaximum > 0 ? static_cast<double>(m_progressValue) / m_progressMaximum : 0.0;
        m_progress.show(matchingProgressText(fraction, m_matches, seconds));
    }
}

void CliRunHost::showDecoding(std::size_t done, std::size_t total)
{
    if (m_toDecode == 0)
        m_phaseStart = std::chrono::steady_clock::now();
    m_decoded = done;
    m_toDecode = total;
    if (done >= total) // the matching begins
        m_phaseStart = std::chrono::steady_clock::now();
}

void CliRunHost::endProgressLine()
{
    m_progress.erase();
}

void CliRunHost::sleepMilliseconds(int ms)
{
    if (ms > 0)
        m_skipped += std::chrono::milliseconds(ms);
}

std::chrono::steady_clock::time_point CliRunHost::steadyNow()
{
    return std::chrono::steady_clock::now() + m_skipped;
}

std::chrono::seconds CliRunHost::timeOfDay()
{
    return m_timeOfDay.now();
}

void CliRunHost::setPanelText(StatusPanel panel, const std::string& text)
{
    m_panels[panel] = text;
}

std::string CliRunHost::panelText(StatusPanel panel) const
{
    const auto it = m_panels.find(panel);
    return it == m_panels.end() ? std::string() : it->second;
}

void CliRunHost::appendReport(const std::string& text)
{
    if (m_report == nullptr)
        return;
    if (m_outputOnProgressTerminal)
        m_progress.erase();
    *m_report << text;
}

std::string CliRunHost::explainFailure(const std::string&, const std::string& message)
{
    if (m_last.cause.empty())
        m_last.cause = message;
    m_progress.erase();
    m_errors << "quillon-match: " << message << '\n';
    return {};
}

void CliRunHost::noteResources(const std::string& text)
{
    endProgressLine();
    m_errors << "quillon-match: " << text << '\n';
}

void CliRunHost::showProgress(const RunProgress& progress)
{
    m_progressValue = progress.value;
    m_panels[StatusPanel::Matches] = progress.matchesText;
    m_panels[StatusPanel::Scanned] = progress.scannedText;
}

bool CliRunHost::ask(RunQuestion question, const std::string&, const std::string&)
{
    switch (question) {
    case RunQuestion::Abort:
        return false; // only a Stop click asks it, and the command line has none
    case RunQuestion::Replace:
        break;
    }
    return m_overwrite;
}
