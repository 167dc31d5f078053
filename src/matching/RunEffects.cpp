#include "matching/RunEffects.h"

#include "lists/TextColor.h"
#include "lists/TextureList.h"
#include "matching/ProgressText.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"
#include "matching/RunState.h"
#include "matching/SourceTurnEnd.h"

#include <algorithm>
#include <string>

RunEffects::RunEffects(RunHost& host, TextureList& sourceList, TextureList& matchList, RunState& state)
    : m_host(host)
    , m_sourceList(sourceList)
    , m_matchList(matchList)
    , m_state(state)
{ }

void RunEffects::recordMatch(int32_t i, int32_t j)
{
    if (TextureEntry* candidate = m_matchList.EntryAt(j))
        candidate->setImageKey(StateKey::Match);
    TextureEntry* source = m_sourceList.EntryAt(i);
    if (m_state.MultipleMatchesOn) {
        if (source != nullptr)
            source->setImageKey(m_turnMatches == 0 ? StateKey::NextMatch : StateKey::NextMMatch);
    } else {
        if (source != nullptr)
            source->setImageKey(StateKey::Match);
        m_state.ScannedCount = int64_t{m_state.M} * i - 1;
    }
    ++m_state.MatchCount;
    ++m_turnMatches;
}

OperationPlan RunEffects::planFor(int32_t i, int32_t j, const ComparedFiles& compared) const
{
    const TextureEntry* source = m_sourceList.EntryAt(i);
    const TextureEntry* candidate = m_matchList.EntryAt(j);
    if (source == nullptr || candidate == nullptr)
        return {};
    return PlanOperation(m_state.Operation, source->Tag(), candidate->Tag(),
        {m_state.MirrorFolder, m_state.OutputFolder, m_state.MirrorPath, m_state.OutputPath}, compared);
}

bool RunEffects::carryOut(int32_t i, const OperationPlan& plan)
{
    // A Copy's replace question is a message box, which lets events through.
    const OperationOutcome outcome = m_host.carryOutOperation(plan, m_journal);
    TextureEntry* source = m_sourceList.EntryAt(i);
    if (outcome == OperationOutcome::Kept) {
        // A skip the user chose: nothing was copied, and nothing went wrong.
        ++m_state.KeptCount;
        return true;
    }
    if (outcome == OperationOutcome::Failed) {
        if (source != nullptr)
            source->setImageKey(StateKey::Error);
        ++m_state.ErrorCount;
        if (m_state.MultipleMatchesOn)
            m_state.ScannedCount = int64_t{m_state.M} * i - 1;
        m_turnStopped = true;
        return false;
    }
    if (source == nullptr)
        return true;
    if (m_state.Operation == OperationKind::Convert)
        source->setForeColor(m_state.MirrorFolder.empty() ? kConvertedColor : kMirrorConvertedColor);
    else if (m_state.Operation == OperationKind::Delete)
        source->setForeColor(kDeletedColor);
    if (!m_state.OutputFolder.empty())
        source->setBold(true);
    return true;
}

void RunEffects::openFailed(TextureEntry& entry, PngError why)
{
    entry.setImageKey(StateKey::Error);
    ++m_state.ErrorCount;
    m_host.appendReport(CantOpenLine(entry.Tag()));
    // Every other reason is the file's own; memory is the machine's, and the user can do something about it.
    if (why == PngError::OutOfMemory || why == PngError::TooLargeForMemory) {
        const std::string cause(pngErrorText(why));
        m_host.appendReport(m_host.explainFailure(cause, "cannot load '" + entry.Tag() + "': " + cause));
    }
}

void RunEffects::showProgress(int64_t atLeast)
{
    const NumberFormat format = m_host.numberFormat();
    const int64_t scanned = std::max(m_state.ScannedCount, atLeast);
    m_host.showProgress(
        RunProgress{ProgressValue(scanned, m_state.TotalPairs), "Matches: " + std::to_string(m_state.MatchCount),
            "Scanned: " + ScannedPercentText(scanned, m_state.TotalPairs, format) + "%",
            "Scanned: " + GroupedCountText(scanned, format) + " of " + GroupedCountText(m_state.TotalPairs, format),
            std::max(m_state.ComparedCount, atLeast), std::max<int64_t>(0, m_state.TotalPairs - scanned)});
}

void RunEffects::endTurn(int32_t i)
{
    if (TextureEntry* source = m_sourceList.EntryAt(i))
        SettleSourceTurnKey(*source);
    forgetTurn();
}

void RunEffects::forgetTurn()
{
    m_turnMatches = 0;
    m_turnStopped = false;
}
