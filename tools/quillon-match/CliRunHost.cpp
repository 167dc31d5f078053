#include "tools/quillon-match/CliRunHost.h"

CliRunHost::CliRunHost(std::ostream* report, std::ostream& errors, bool progressLine, bool overwrite)
    : m_report(report)
    , m_errors(errors)
    , m_progressLine(progressLine)
    , m_overwrite(overwrite)
{ }

std::atomic<bool>& CliRunHost::interruptRequested()
{
    static std::atomic<bool> requested{false};
    return requested;
}

void CliRunHost::processEvents()
{
    if (interruptRequested().exchange(false))
        stopRun();

    if (!m_progressLine)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastProgress < std::chrono::milliseconds(200))
        return;
    m_lastProgress = now;
    m_errors << '\r' << panelText(StatusPanel::Scanned) << "  " << panelText(StatusPanel::Matches) << "   "
             << std::flush;
    m_progressShown = true;
}

void CliRunHost::endProgressLine()
{
    if (m_progressShown)
        m_errors << '\n' << std::flush;
    m_progressShown = false;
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
    if (m_report != nullptr)
        *m_report << text;
}

std::string CliRunHost::explainFailure(const std::string&, const std::string& message)
{
    endProgressLine();
    m_errors << "quillon-match: " << message << '\n';
    return {};
}

void CliRunHost::showProgress(const RunProgress& progress)
{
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
