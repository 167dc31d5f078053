#include "matching/ApplyOperation.h"

#include "files/modFiles.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"

namespace {

// Asks before a Copy replaces a file already in the output folder, as the shell would.
class HostReplaceQuestion final : public modFiles::ReplaceQuestion
{
public:
    explicit HostReplaceQuestion(RunHost& host)
        : m_host(host)
    { }

    bool confirmReplace(const std::string& /*source*/, const std::string& target) override
    {
        const QString text = QStringLiteral("This folder already contains a file named '")
            + displayText(modFiles::GetFileName(target)) + QStringLiteral("'. Do you want to replace it?");
        return m_host.ask(RunQuestion::Replace, text, QStringLiteral("Confirm File Replace"));
    }

private:
    RunHost& m_host;
};

modFiles::FileResult carryOut(RunHost& host, const PlannedStep& step)
{
    switch (step.kind) {
    case PlannedStep::Kind::Copy: {
        if (step.destination.empty())
            return {};
        HostReplaceQuestion question(host);
        return modFiles::ShellCopyFile(
            step.path, step.destination, step.replaceWithoutAsking, step.replaceWithoutAsking ? nullptr : &question);
    }
    case PlannedStep::Kind::Rename:
        return modFiles::ShellRenameFile(step.path, modFiles::GetFileName(step.destination));
    case PlannedStep::Kind::Trash:
        return modFiles::ShellDeleteFile(step.path);
    }
    return {};
}

} // namespace

bool ApplyOperation(RunHost& host, const OperationPlan& plan)
{
    // Checks of the files as they stand, against the plan, belong here: nothing has been touched yet.
    QString block = ReportLine(host.timeOfDay(), plan.matchedMessage);
    bool ok = true;
    for (const PlannedStep& step : plan.steps) {
        const modFiles::FileResult result = carryOut(host, step);
        ok = result.ok;
        block += ok ? step.doneLine : step.failedLine;
        if (!ok) {
            if (!result.message.empty())
                block += host.explainFailure(QString::fromUtf8(modFiles::causeText(result.cause)),
                    QString::fromUtf8(result.message.data(), static_cast<qsizetype>(result.message.size())));
            break;
        }
    }
    host.appendReport(block + QLatin1String(kCrLf));
    return ok;
}
