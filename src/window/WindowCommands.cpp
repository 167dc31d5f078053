// The settings, the run buttons, the comparison box and the timer: the design's handlers on the model.
#include "window/WindowModel.h"

#include "matching/MatchRun.h"
#include "matching/ProgressText.h"
#include "matching/ReportLine.h"
#include "matching/modCompareImage.h"

#include <algorithm>

namespace {

constexpr uint32_t kTurboGrey = 0x7F7F7Fu; // RGB(127, 127, 127)
const std::string kDir = "DIR";

// At most 27 characters, or the first 27 and an ellipsis.
std::string shortTitle(const std::string& text)
{
    std::size_t characters = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if ((static_cast<unsigned char>(text[k]) & 0xC0) == 0x80)
            continue; // inside a character
        if (++characters == 28)
            return text.substr(0, k) + "\xE2\x80\xA6";
    }
    return text;
}

} // namespace

RunSettings WindowModel::settings() const
{
    RunSettings settings;
    settings.operation = m_state.operation;
    settings.applyMirror = m_state.applyMirror.checked;
    settings.mirrorFolder = m_state.mirrorFolder;
    settings.outputFolder = m_state.outputFolder;
    settings.multipleMatches = m_state.multipleMatches.checked;
    settings.ignoreStretch = m_state.ignoreStretch.checked;
    settings.tolerance = m_state.tolerance;
    return settings;
}

// --- The settings ---------------------------------------------------------------------------------------------

void WindowModel::optOperation_Click(int index)
{
    m_state.operation = static_cast<OperationKind>(std::clamp(index, 0, 3));
    const OperationAllows allows = operationAllows(m_state.operation);
    m_state.applyMirror.enabled = allows.applyMirror;
    m_state.multipleMatches.enabled = allows.multipleMatches;
    m_state.outputEnabled = allows.outputFolder;
    changed(Changed::Settings);
    setPanelText(StatusPanel::Op, operationPanelText(m_state.operation));
}

void WindowModel::chkApplyMirror_Click(bool checked)
{
    m_state.applyMirror.checked = checked;
    m_state.mirrorEnabled = checked;
    changed(Changed::Settings);
    RefreshFlagsPanel();
}

void WindowModel::chkMultipleTextures_Click(bool checked)
{
    m_state.multipleMatches.checked = checked;
    changed(Changed::Settings);
    RefreshFlagsPanel();
}

void WindowModel::chkIgnoreStretch_Click(bool checked)
{
    m_state.ignoreStretch.checked = checked;
    changed(Changed::Settings);
    sldTolerance_Change(m_state.tolerance);
    RefreshFlagsPanel();
}

void WindowModel::chkTurboMode_Click(bool checked)
{
    m_state.turboMode = checked;
    changed(Changed::Settings);
    if (m_run->state().RunActive)
        RefreshTurboState();
}

void WindowModel::sldTolerance_Change(int value)
{
    m_state.tolerance = value;
    changed(Changed::Settings);
    if (m_lists[0].EntryCount() + m_lists[1].EntryCount() >= 1)
        CompareLoadedTextures();
}

void WindowModel::txtMirror_Change(std::string folder)
{
    m_state.mirrorFolder = std::move(folder);
}

void WindowModel::txtOutput_Change(std::string folder)
{
    m_state.outputFolder = std::move(folder);
}

void WindowModel::cmdBrowseMirror_Click()
{
    browseInto(m_state.mirrorFolder, "Select the Mirrored Textures folder");
}

void WindowModel::cmdBrowseOutput_Click()
{
    browseInto(m_state.outputFolder, "Select the Output folder for the Copy operation");
}

void WindowModel::browseInto(std::string& folder, const std::string& title)
{
    std::string path = m_view.chooseFolder(title);
    if (path.empty())
        return;
    folder = std::move(path);
    changed(Changed::Settings);
}

void WindowModel::RefreshFlagsPanel()
{
    setPanelText(StatusPanel::Flags, flagsText(settings()));
}

// --- The run buttons ------------------------------------------------------------------------------------------

RunOutcome WindowModel::cmdStart_Click()
{
    const RunOutcome outcome = m_run->cmdStart_Click(runOptionsFor(settings()));
    showRunErrors(outcome);
    return outcome;
}

void WindowModel::showRunErrors(const RunOutcome& outcome)
{
    // A run whose operations or loads failed must not look like a success at a glance.
    if (outcome.errors <= 0 || (outcome.end != RunOutcome::End::Finished && outcome.end != RunOutcome::End::Aborted))
        return;
    const bool finished = outcome.end == RunOutcome::End::Finished;
    const std::string count = GroupedCountText(outcome.errors, numberFormat());
    const std::string errors = outcome.errors == 1 ? std::string("1 error") : count + " errors";
    if (finished)
        setMatchLabel("FINISHED WITH ERRORS!", RunColours::kRed);
    m_state.panel(StatusPanel::Status) = PanelState{
        (finished ? "Status: Process finished with " : "Status: Aborted with ") + errors + "! See the report.", true};
    changed(Changed::Panels);
}

void WindowModel::cmdPause_Click()
{
    m_run->cmdPause_Click();
    // Resumed: the comparison box shows the run's own Source texture again, not the one previewed meanwhile.
    const RunState& state = m_run->state();
    if (state.RunActive && !m_state.turboMode) {
        if (TextureEntry* entry = m_lists[0].EntryAt(state.CurrentSourceEntry)) {
            if (LoadTextureFile(0, *entry, true))
                setPlaceholderVisible(0, false);
        }
    }
}

void WindowModel::cmdReportToggle_Click()
{
    m_state.reportVisible = !m_state.reportVisible;
    changed(Changed::Report);
}

void WindowModel::RefreshReadyState()
{
    if (m_lists[0].EntryCount() != 0 && m_lists[1].EntryCount() != 0) {
        setStatusText("Status: Ready.");
        // Both lists are filled: the guidance is done with, also when a preview that failed leaves nothing
        // to compare.
        if (m_state.matchText == kAddTexturesGuidance)
            setMatchLabel(std::string(), kButtonTextColour);
        m_state.start.enabled = true;
        changed(Changed::Buttons);
        return;
    }
    setStatusText("Status: Waiting for Textures.");
    setMatchLabel(kAddTexturesGuidance, kButtonTextColour);
    m_state.start.enabled = false;
    changed(Changed::Buttons);
}

void WindowModel::RefreshTurboState()
{
    const bool turbo = m_state.turboMode;
    if (turbo) {
        setMatchLabel("-=TURBO=-", kTurboGrey);
        m_state.animationInterval = 30;
        changed(Changed::Animation);
        ClearPreview(0);
        ClearPreview(1);
    } else {
        m_state.animationInterval = 60;
        changed(Changed::Animation);
        if (TextureEntry* entry = m_lists[0].EntryAt(m_run->state().CurrentSourceEntry))
            (void)LoadTextureFile(0, *entry, true);
    }
    m_state.sides[0].placeholderVisible = turbo;
    m_state.sides[1].placeholderVisible = turbo;
    changed(Changed::Comparison);
}

void WindowModel::tmrAnim_Timer()
{
    if (!m_run->state().RunActive)
        return;
    if (!m_animStarted) {
        if (m_animTick == 1) {
            setMatchLabel("READY", kButtonTextColour);
        } else if (m_animTick == 6) {
            setMatchLabel("SET", m_state.matchColour);
        } else if (m_animTick == 11) {
            setMatchLabel("GO!", m_state.matchColour);
            m_state.animationVisible = true;
            m_animStarted = true;
            m_animTick = 0;
        }
        ++m_animTick;
    }
    if (m_state.animationVisible) {
        m_state.animationTop = m_state.animationTop == -168 ? 0 : m_state.animationTop - 24;
        changed(Changed::Animation);
    }
}

// --- The comparison box ---------------------------------------------------------------------------------------

void WindowModel::tvwTextures_NodeClick(int index, TextureEntry* node)
{
    if (m_run->state().RunActive || !node)
        return;
    if (node->Tag() == kDir || node->Text().empty())
        return;
    // The thumbnail brings the texture into the side's comparison surface.
    if (LoadTextureFile(index, *node, true)) {
        setPlaceholderVisible(index, false);
        CompareLoadedTextures();
        return;
    }
    ClearPreview(index);
    setPlaceholderVisible(index, true);
    // A verdict that stands is about a texture that is gone from view; the guidance stays while a list is empty.
    for (const bool matched : {true, false}) {
        if (m_state.matchText == verdictFor(matched).caption)
            setMatchLabel(std::string(), kButtonTextColour);
    }
    appendReport(std::string(kCrLf) + CantOpenLine(node->Tag()));
}

bool WindowModel::LoadTextureFile(int listIndex, TextureEntry& entry, bool showThumbnailToo)
{
    if (m_decoder.LoadPNGFile(entry.Tag()) != 0) {
        appendReport(ReportLine(timeOfDay(), LoadErrorMessage(entry.Text())));
        return false;
    }
    if (showThumbnailToo)
        showThumbnail(listIndex, m_decoder, entry.Text());
    return true;
}

void WindowModel::showThumbnail(int listIndex, const cPNG& texture, const std::string& entryText)
{
    const int side = listIndex == 0 ? 0 : 1;
    m_view.showThumbnail(side, &texture);
    ComparisonSide& shown = m_state.sides[side];
    shown.sizeText = std::to_string(texture.Width()) + "x" + std::to_string(texture.Height());
    shown.title = shortTitle(entryText);
    shown.titleTooltip = entryText;
    // A side's verdict compares what its thumbnail shows, also when the run drew the thumbnail.
    m_compare.ShowInCompareBox(side, texture);
    m_compare.setTag(side, "OK");
    m_state.pairViewEnabled = m_compare.tag(0) == "OK" && m_compare.tag(1) == "OK";
    changed(Changed::Comparison);
}

void WindowModel::ClearPreview(int side)
{
    side = side == 0 ? 0 : 1;
    m_view.showThumbnail(side, nullptr);
    ComparisonSide& shown = m_state.sides[side];
    shown.sizeText.clear();
    shown.title.clear(); // the title's tooltip stays, as the label's own does
    // Nothing shown, nothing to compare: a later verdict must not use a texture that is out of view.
    m_compare.setTag(side, std::string());
    m_state.pairViewEnabled = false;
    changed(Changed::Comparison);
}

void WindowModel::setPlaceholderVisible(int side, bool visible)
{
    m_state.sides[side == 0 ? 0 : 1].placeholderVisible = visible;
    changed(Changed::Comparison);
}

void WindowModel::CompareLoadedTextures()
{
    const auto verdict = ::CompareLoadedTextures(m_compare.surface(0), m_compare.tag(0), m_compare.surface(1),
        m_compare.tag(1), m_state.tolerance, m_state.ignoreStretch.checked, [this]() { m_view.processEvents(); });
    if (verdict)
        setMatchLabel(std::string(verdict->caption), verdict->colour);
}

void WindowModel::cmdPairView_Click()
{
    if (m_compare.tag(0) != "OK" || m_compare.tag(1) != "OK")
        return;
    m_view.openPairView(m_compare, m_state.tolerance);
}
