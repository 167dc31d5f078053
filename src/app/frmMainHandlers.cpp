// The settings, the run buttons, the timers and the window's status methods.
#include "app/frmMain.h"

#include "app/PictureBoxes.h"
#include "app/ReportPane.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/TextureTreeModel.h"
#include "app/TooltipController.h"
#include "app/WindowRunHost.h"
#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"
#include "lists/TextureList.h"
#include "matching/MatchRun.h"
#include "matching/ProgressText.h"
#include "matching/modCompareImage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace {

constexpr uint32_t kTurboGrey = 0x7F7F7Fu; // RGB(127, 127, 127)

std::string nativeText(const QLineEdit* box, const std::string& browsed)
{
    // A path the browser gave is used byte for byte while the box still shows it.
    if (!browsed.empty() && fromNativePath(browsed) == box->text())
        return browsed;
    return toNativePath(box->text());
}

} // namespace

void frmMain::optOperation_Click(int Index)
{
    Operation = static_cast<OperationKind>(Index);
    const OperationAllows allows = operationAllows(Operation);
    chkApplyMirror->setEnabled(allows.applyMirror);
    chkMultipleTextures->setEnabled(allows.multipleMatches);
    lblOutput->setEnabled(allows.outputFolder);
    txtOutput->setEnabled(allows.outputFolder);
    cmdBrowseOutput->setEnabled(allows.outputFolder);
    staStatus->setPanelText(StatusPanel::Op, QString::fromStdString(operationPanelText(Operation)));
}

void frmMain::chkApplyMirror_Click()
{
    const bool on = chkApplyMirror->isChecked();
    txtMirror->setEnabled(on);
    cmdBrowseMirror->setEnabled(on);
    RefreshFlagsPanel();
}

void frmMain::chkMultipleTextures_Click()
{
    RefreshFlagsPanel();
}

void frmMain::chkIgnoreStretch_Click()
{
    sldTolerance_Change();
    RefreshFlagsPanel();
}

void frmMain::chkTurboMode_Click()
{
    QFont bold = chkTurboMode->font();
    bold.setBold(chkTurboMode->isChecked());
    chkTurboMode->setFont(bold);
    if (m_run->state().RunActive)
        RefreshTurboState();
}

void frmMain::sldTolerance_Change()
{
    if (m_lists[0]->EntryCount() + m_lists[1]->EntryCount() >= 1)
        CompareLoadedTextures();
}

void frmMain::cmdBrowseMirror_Click()
{
    const std::string path
        = Dialogs->ShowFolder(this, false, true, QStringLiteral("Select the Mirrored Textures folder"));
    if (path.empty())
        return;
    m_mirrorNative = path;
    txtMirror->setText(fromNativePath(path));
}

void frmMain::cmdBrowseOutput_Click()
{
    const std::string path
        = Dialogs->ShowFolder(this, false, true, QStringLiteral("Select the Output folder for the Copy operation"));
    if (path.empty())
        return;
    m_outputNative = path;
    txtOutput->setText(fromNativePath(path));
}

RunSettings frmMain::readSettings() const
{
    RunSettings settings;
    settings.operation = Operation;
    settings.applyMirror = chkApplyMirror->isChecked();
    settings.mirrorFolder = nativeText(txtMirror, m_mirrorNative);
    settings.outputFolder = nativeText(txtOutput, m_outputNative);
    settings.multipleMatches = chkMultipleTextures->isChecked();
    settings.ignoreStretch = chkIgnoreStretch->isChecked();
    settings.tolerance = sldTolerance->value();
    return settings;
}

void frmMain::RefreshFlagsPanel()
{
    staStatus->setPanelText(StatusPanel::Flags, QString::fromStdString(flagsText(readSettings())));
}

void frmMain::cmdStart_Click()
{
    const RunOutcome outcome = m_run->cmdStart_Click(runOptionsFor(readSettings()));
    showRunErrors(outcome);
    endIfCloseWaiting();
}

void frmMain::showRunErrors(const RunOutcome& outcome)
{
    // A run whose operations or loads failed must not look like a success at a glance.
    if (outcome.errors <= 0 || (outcome.end != RunOutcome::End::Finished && outcome.end != RunOutcome::End::Aborted))
        return;
    const bool finished = outcome.end == RunOutcome::End::Finished;
    const QString count = QString::fromStdString(GroupedCountText(outcome.errors, localeNumberFormat()));
    const QString errors = outcome.errors == 1 ? QStringLiteral("1 error") : count + QStringLiteral(" errors");
    if (finished)
        setMatchLabel(QStringLiteral("FINISHED WITH ERRORS!"), RunColours::kRed);
    staStatus->setPanelAlert(StatusPanel::Status,
        (finished ? QStringLiteral("Status: Process finished with ") : QStringLiteral("Status: Aborted with ")) + errors
            + QStringLiteral("! See the report."));
}

void frmMain::cmdPause_Click()
{
    m_run->cmdPause_Click();
    // Resumed: the comparison box shows the run's own Source texture again, not the one previewed meanwhile.
    const RunState& state = m_run->state();
    if (state.RunActive && !chkTurboMode->isChecked()) {
        if (TextureEntry* entry = m_lists[0]->EntryAt(state.CurrentSourceEntry)) {
            if (LoadTextureFile(0, *entry, true))
                m_list[0].imgNotFound->hide();
        }
    }
}

void frmMain::cmdReportToggle_Click()
{
    fraReport->setVisible(fraReport->isHidden());
    fraReport->raise();
    cmdReportToggle->raise();
    // The pair view belongs to the comparison the report covers.
    cmdPairView->setVisible(fraReport->isHidden());
}

void frmMain::RefreshReadyState()
{
    if (m_lists[0]->EntryCount() != 0 && m_lists[1]->EntryCount() != 0) {
        setStatusText(QStringLiteral("Status: Ready."));
        cmdStart->setEnabled(true);
        return;
    }
    setStatusText(QStringLiteral("Status: Waiting for Textures."));
    setMatchLabel(QStringLiteral("Add Textures to Compare"), kButtonTextColour);
    cmdStart->setEnabled(false);
}

void frmMain::RefreshTurboState()
{
    const bool turbo = chkTurboMode->isChecked();
    if (turbo) {
        setMatchLabel(QStringLiteral("-=TURBO=-"), kTurboGrey);
        tmrAnim->setInterval(30);
        ClearPreview(0);
        ClearPreview(1);
    } else {
        tmrAnim->setInterval(60);
        if (TextureEntry* entry = m_lists[0]->EntryAt(m_run->state().CurrentSourceEntry))
            (void)LoadTextureFile(0, *entry, true);
    }
    m_list[0].imgNotFound->setVisible(turbo);
    m_list[1].imgNotFound->setVisible(turbo);
}

void frmMain::tmrAnim_Timer()
{
    if (!m_run->state().RunActive)
        return;
    if (!AnimStarted) {
        if (AnimTick == 1) {
            setMatchLabel(QStringLiteral("READY"), kButtonTextColour);
        } else if (AnimTick == 6) {
            lblMatch->setText(QStringLiteral("SET"));
        } else if (AnimTick == 11) {
            lblMatch->setText(QStringLiteral("GO!"));
            picGIF->show();
            AnimStarted = true;
            AnimTick = 0;
        }
        ++AnimTick;
    }
    if (!picGIF->isHidden())
        picGIF->setImgAnimTop(picGIF->imgAnimTop() == -168 ? 0 : picGIF->imgAnimTop() - 24);
}

void frmMain::tmrTooltip_Timer()
{
    m_tooltips->UpdateTooltipAtCursor();
}

void frmMain::setMatchLabel(const QString& text, uint32_t colour)
{
    QPalette palette = lblMatch->palette();
    const QColor shown = TextureTreeModel::colourFor(colour, palette);
    palette.setColor(QPalette::Active, QPalette::WindowText, shown);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, shown);
    lblMatch->setPalette(palette);
    lblMatch->setText(text);
}

void frmMain::setStatusText(const QString& text)
{
    staStatus->setPanelText(StatusPanel::Status, text);
}

void frmMain::appendReport(const QString& text)
{
    fraReport->Append(text);
}

QString frmMain::reportLine(const QString& literalAndMessage) const
{
    return ReportPane::reportLine(QTime::currentTime(), literalAndMessage);
}

PromptAnswer frmMain::ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons)
{
    return m_prompter->ask(this, text, title, icon, buttons);
}
