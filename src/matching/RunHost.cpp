#include "matching/RunHost.h"

#include "matching/ApplyOperation.h"

OperationOutcome RunHost::carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal)
{
    return ApplyOperation(*this, plan, journal);
}

bool RunHost::confirmReplace(const std::string& text, const std::string& title)
{
    if (m_replaceAll)
        return *m_replaceAll;
    const ReplaceAnswer answer = askReplace(text, title);
    if (answer == ReplaceAnswer::YesToAll || answer == ReplaceAnswer::NoToAll)
        m_replaceAll = answer == ReplaceAnswer::YesToAll;
    return answer == ReplaceAnswer::Yes || answer == ReplaceAnswer::YesToAll;
}

const char* statusPanelKey(StatusPanel panel)
{
    switch (panel) {
    case StatusPanel::Status:
        return "STATUS";
    case StatusPanel::Op:
        return "OP";
    case StatusPanel::Flags:
        return "FLAGS";
    case StatusPanel::Matches:
        return "MATCHES";
    case StatusPanel::Scanned:
        return "SCANNED";
    case StatusPanel::Progress:
        return "PROGRESS";
    }
    return "";
}
