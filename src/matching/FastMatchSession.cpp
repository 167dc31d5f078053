#include "matching/FastMatchSession.h"

#include "files/modFiles.h"
#include "lists/TextureList.h"
#include "matching/ElapsedTimer.h"
#include "matching/Pacing.h"
#include "matching/ProgressText.h"
#include "matching/ReportLine.h"

namespace {

QString operationName(OperationKind operation)
{
    switch (operation) {
    case OperationKind::Report:
        return QStringLiteral("Report");
    case OperationKind::Convert:
        return QStringLiteral("Convert");
    case OperationKind::Copy:
        return QStringLiteral("Copy");
    case OperationKind::Delete:
        return QStringLiteral("Delete");
    }
    return {};
}

QString crlf()
{
    return QLatin1String(kCrLf);
}

// The run's duration on the host's clock.
class HostClock final : public Clock
{
public:
    explicit HostClock(RunHost& host)
        : m_host(&host)
    { }
    [[nodiscard]] TimePoint now() const override { return m_host->steadyNow(); }
    void sleepFor(std::chrono::nanoseconds duration) override
    {
        m_host->sleepMilliseconds(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(duration).count()));
    }

private:
    RunHost* m_host;
};

} // namespace

FastMatchSession::FastMatchSession(
    RunHost& host, TextureList& sourceList, TextureList& matchList, const FastRunOptions& options)
    : m_host(host)
    , m_sourceList(sourceList)
    , m_matchList(matchList)
    , m_options(options)
{ }

bool FastMatchSession::validateFolder(const std::string& path, const QString& caption, RunControl target)
{
    if (modFiles::FolderExists(path))
        return true;
    (void)m_host.showMessage(QStringLiteral("Please select a valid ") + caption + QStringLiteral(" folder"),
        QStringLiteral("Invalid ") + caption + QStringLiteral(" Folder"), MessageIcon::Exclamation, MessageButtons::Ok);
    m_host.setFocus(target);
    return false;
}

bool FastMatchSession::startChecks(const RunOptions& options)
{
    if (m_sourceList.EntryCount() == 0) {
        (void)m_host.showMessage(QStringLiteral("Please add textures to attempt matching"),
            QStringLiteral("Textures missing"), MessageIcon::Exclamation, MessageButtons::Ok);
        m_host.setFocus(RunControl::cmdAdd0);
        return false;
    }
    if (m_matchList.EntryCount() == 0) {
        (void)m_host.showMessage(QStringLiteral("Please add textures to match against"),
            QStringLiteral("Textures missing"), MessageIcon::Exclamation, MessageButtons::Ok);
        m_host.setFocus(RunControl::cmdAdd1);
        return false;
    }
    std::string mirrorFolder;
    if (options.applyMirrorChecked && options.applyMirrorEnabled) {
        if (!validateFolder(options.mirrorFolderText, QStringLiteral("Mirror Textures"), RunControl::cmdBrowseMirror))
            return false;
        mirrorFolder = options.mirrorFolderText;
    }
    std::string outputFolder;
    switch (options.operation) {
    case OperationKind::Convert:
        if (!options.outputFolderText.empty()
            && !validateFolder(options.outputFolderText, QStringLiteral("Output"), RunControl::cmdBrowseOutput))
            return false;
        outputFolder = options.outputFolderText;
        break;
    case OperationKind::Copy:
        if (!validateFolder(options.outputFolderText, QStringLiteral("Output"), RunControl::cmdBrowseOutput))
            return false;
        outputFolder = options.outputFolderText;
        break;
    case OperationKind::Report:
    case OperationKind::Delete:
        break;
    }
    m_state.RunInProgress = true;
    m_state.AbortRequested = false;
    m_state.Operation = options.operation;
    m_state.IgnoreStretch = options.ignoreStretch;
    m_state.Tolerance = options.tolerance;
    m_state.N = m_sourceList.EntryCount();
    m_state.M = m_matchList.EntryCount();
    m_state.TotalPairs = int64_t{m_state.N} * m_state.M;
    m_state.MirrorFolder = std::move(mirrorFolder);
    m_state.OutputFolder = std::move(outputFolder);
    m_state.MultipleMatchesOn = options.multipleMatchesEnabled && options.multipleMatchesChecked;
    m_state.ErrorCount = 0;
    m_state.MatchCount = 0;
    m_state.ScannedCount = 0;
    m_state.CurrentSourceEntry = 0;
    return true;
}

void FastMatchSession::prepare()
{
    const int maximum = ProgressMaximum(m_state.TotalPairs);
    m_host.setProgressValue(0);
    m_host.setProgressMaximum(maximum);
    m_host.setVisible(RunControl::prgStatus, true);
    m_host.setProgressState(ProgressState::Normal);
    m_host.setProgressValueAndMaximum(0, maximum);
    m_host.setEnabled(RunControl::fraTextures0, false);
    m_host.setEnabled(RunControl::fraTextures1, false);
    m_host.setEnabled(RunControl::fraSettings, false);
    m_host.appendReport(
        ReportLine(m_host.timeOfDay(), QStringLiteral("] >> Starting operation: ") + operationName(m_state.Operation))
        + QStringLiteral("\t   > Items to match: ") + QString::number(m_state.N) + crlf()
        + QStringLiteral("\t   > Items to scan: ") + QString::number(m_state.M) + crlf() + QStringLiteral("\t   > ")
        + m_host.panelText(StatusPanel::Flags) + crlf() + QString(48, QLatin1Char('=')) + crlf());
    // A session is the first run of its lists: the entries are taken as they stand.
    m_state.StatesDirty = true;
    m_host.setPanelText(StatusPanel::Status, QStringLiteral("Status: Matching textures..."));
    m_host.setCaptionAndTooltip(RunControl::cmdStart, QStringLiteral("Stop"), QStringLiteral("Abort the operation"));
    m_host.setEnabled(RunControl::cmdPause, true);
    m_state.RunActive = true;
}

void FastMatchSession::finish(const std::string& elapsed)
{
    m_host.setPanelText(StatusPanel::Scanned, QStringLiteral("Scanned: 100%"));
    m_host.setPanelText(StatusPanel::Status, QStringLiteral("Status: Process finished!"));
    m_host.appendReport(ReportLine(m_host.timeOfDay(),
        QStringLiteral("] >> Process Finished in ") + QString::fromStdString(elapsed) + QStringLiteral("!")));
    m_host.setMatchLabel(QStringLiteral("FINISHED!"), RunColours::kFinishedGreen);
    commonEnding();
}

void FastMatchSession::commonEnding()
{
    m_totals = Totals{m_state.ErrorCount, m_state.MatchCount, m_state.ScannedCount};
    m_host.appendReport(QStringLiteral("\t   > Textures Scanned: ") + QString::number(m_state.ScannedCount) + crlf()
        + QStringLiteral("\t   > Textures Matched: ") + QString::number(m_state.MatchCount) + crlf()
        + QStringLiteral("\t   > Errors: ") + QString::number(m_state.ErrorCount) + crlf()
        + QString(96, QLatin1Char('-')) + crlf());
    m_matchList.forEachEntry([](TextureEntry& entry) {
        if (entry.ImageKey() == StateKey::Img)
            entry.setImageKey(StateKey::Mismatch);
    });
    m_host.setVisible(RunControl::prgStatus, false);
    m_state.RunActive = false;
    m_host.setProgressState(ProgressState::None);
    m_host.setEnabled(RunControl::fraTextures0, true);
    m_host.setEnabled(RunControl::fraTextures1, true);
    m_host.setEnabled(RunControl::fraSettings, true);
    m_host.setCaptionAndTooltip(RunControl::cmdStart, QStringLiteral("Start"), m_host.tagText(RunControl::cmdStart));
    m_host.setEnabled(RunControl::cmdPause, false);
    m_state.MultipleMatchesOn = false;
    m_state.CurrentSourceEntry = 0;
    m_state.ErrorCount = 0;
    m_state.MatchCount = 0;
    m_state.ScannedCount = 0;
}

FastMatchSession::Outcome FastMatchSession::run(const RunOptions& options)
{
    if (!startChecks(options))
        return Outcome::Refused;
    prepare();
    WaitMilliseconds(m_host, 1000);

    HostClock clock(m_host);
    ElapsedTimer timer(clock);
    timer.StartTimer();
    FastRun fast(m_host, m_sourceList, m_matchList, m_state, m_options);
    const bool finished = fast.run();
    m_stats = fast.stats();
    m_state.RunInProgress = false;
    if (!finished) {
        // A host that stops a session writes no abort report of its own; the summary closes the run.
        m_host.setPanelText(StatusPanel::Status, QStringLiteral("Status: Aborted!"));
        m_host.appendReport(ReportLine(m_host.timeOfDay(),
            QStringLiteral("] >> [!] Process Aborted after ")
                + QString::fromStdString(FormatElapsed(timer.ReadElapsed())) + QStringLiteral("!")));
        commonEnding();
        return Outcome::Aborted;
    }
    finish(FormatElapsed(timer.ReadElapsed()));
    return Outcome::Finished;
}
