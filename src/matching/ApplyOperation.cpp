#include "matching/ApplyOperation.h"

#include "files/FileStamp.h"
#include "files/modFiles.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"

namespace {

// The file layer's message (UTF-8, paths as their bytes) for the report.
QString messageText(const modFiles::FileResult& result)
{
    return QString::fromUtf8(result.message.data(), static_cast<qsizetype>(result.message.size()));
}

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

// The failure of a check, as its report line; empty when the file may be acted on.
QString failedCheck(const FileCheck& check, QString& why)
{
    const modFiles::FoundFile found = modFiles::findFile(check.path);
    const QString shown = QStringLiteral("\"") + displayText(check.path) + QStringLiteral("\"");
    if (found.kind == modFiles::FoundFile::Kind::Other) {
        why = shown + QStringLiteral(" is not a file");
        return check.notAFileLine;
    }
    if (found.kind == modFiles::FoundFile::Kind::Regular && check.compared && found.stamp != *check.compared) {
        why = shown + QStringLiteral(" was replaced or changed since it was compared");
        return check.changedLine;
    }
    return {};
}

// The first reason not to start: a file that is not the one compared, or a rename bound to fail (found before
// a copy replaces anything in its place). Empty when the steps may run.
QString refusal(RunHost& host, const OperationPlan& plan)
{
    for (const FileCheck& check : plan.checks) {
        QString why;
        const QString line = failedCheck(check, why);
        if (!line.isEmpty())
            return line + host.explainFailure({}, why);
    }
    for (const PlannedStep& step : plan.steps) {
        if (step.kind != PlannedStep::Kind::Rename)
            continue;
        const modFiles::FileResult result = modFiles::CanRename(step.path, modFiles::GetFileName(step.destination));
        if (!result.ok)
            return step.failedLine
                + host.explainFailure(QString::fromUtf8(modFiles::causeText(result.cause)), messageText(result));
    }
    return {};
}

} // namespace

bool ApplyOperation(RunHost& host, const OperationPlan& plan)
{
    QString block = ReportLine(host.timeOfDay(), plan.matchedMessage);
    // Nothing has been touched yet: the files are looked at as they stand, just before the first step.
    const QString refused = refusal(host, plan);
    if (!refused.isEmpty()) {
        host.appendReport(block + refused + QLatin1String(kCrLf));
        return false;
    }
    bool ok = true;
    for (const PlannedStep& step : plan.steps) {
        const modFiles::FileResult result = carryOut(host, step);
        ok = result.ok;
        block += ok ? step.doneLine : step.failedLine;
        if (!ok) {
            if (!result.message.empty())
                block += host.explainFailure(QString::fromUtf8(modFiles::causeText(result.cause)), messageText(result));
            break;
        }
    }
    host.appendReport(block + QLatin1String(kCrLf));
    return ok;
}
