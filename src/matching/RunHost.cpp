#include "matching/RunHost.h"

#include "matching/ApplyOperation.h"

bool RunHost::carryOutOperation(const OperationPlan& plan, runs::RunJournal* journal)
{
    return ApplyOperation(*this, plan, journal);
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
