// The window as the view of its model: the model's state shown on the widgets, and what the model asks of
// the toolkit.
#include "app/frmMain.h"

#include "app/LocaleNumberFormat.h"
#include "app/PairView.h"
#include "app/PictureBoxes.h"
#include "app/ReportPane.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/TextureTreeModel.h"
#include "app/TooltipController.h"
#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"
#include "lists/TextureList.h"
#include "window/AccessKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QTreeView>

namespace {

QString text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

StateProgressBar::State barState(ProgressState state)
{
    switch (state) {
    case ProgressState::None:
        break;
    case ProgressState::Indeterminate:
        return StateProgressBar::State::Indeterminate;
    case ProgressState::Normal:
        return StateProgressBar::State::Normal;
    case ProgressState::Paused:
        return StateProgressBar::State::Paused;
    }
    return StateProgressBar::State::None;
}

void showButton(QPushButton* button, const ButtonState& state)
{
    button->setText(text(withAccessKey(state.caption)));
    // Set only when the model's text changes: the balloons blank the tooltip of the control under the mouse.
    const QString tooltip = text(state.tooltip);
    if (button->property("modelTooltip").toString() != tooltip || button->property("modelTooltip").isNull()) {
        button->setProperty("modelTooltip", tooltip);
        button->setToolTip(tooltip);
    }
    button->setEnabled(state.enabled);
}

// A folder box shows the model's bytes unless it shows them already (as typed).
void showFolder(QLineEdit* box, const std::string& folder)
{
    if (toNativePath(box->text()) != folder)
        box->setText(fromNativePath(folder));
}

} // namespace

void frmMain::apply(const WindowState& state, Changed changed)
{
    if (touches(changed, Changed::Settings))
        applySettings(state);
    if (touches(changed, Changed::Frames)) {
        for (int i = 0; i < 2; ++i)
            m_list[i].fraTextures->setEnabled(state.listFramesEnabled[i]);
        fraSettings->setEnabled(state.settingsEnabled);
        // The settings are locked while a run or an addition is under way, and so is an undo.
        fraReport->setUndoEnabled(state.settingsEnabled);
    }
    if (touches(changed, Changed::Buttons)) {
        showButton(cmdStart, state.start);
        showButton(cmdPause, state.pause);
    }
    if (touches(changed, Changed::Comparison))
        applyComparison(state);
    if (touches(changed, Changed::MatchLabel)) {
        QPalette palette = lblMatch->palette();
        const QColor shown = TextureTreeModel::colourFor(state.matchColour, palette);
        palette.setColor(QPalette::Active, QPalette::WindowText, shown);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, shown);
        lblMatch->setPalette(palette);
        lblMatch->setText(text(state.matchText));
    }
    if (touches(changed, Changed::Animation)) {
        if (tmrAnim->interval() != state.animationInterval)
            tmrAnim->setInterval(state.animationInterval);
        if (state.animationRunning != tmrAnim->isActive())
            state.animationRunning ? tmrAnim->start() : tmrAnim->stop();
        picGIF->setVisible(state.animationVisible);
        if (picGIF->imgAnimTop() != state.animationTop)
            picGIF->setImgAnimTop(state.animationTop);
    }
    applyStatus(state, changed);
    if (touches(changed, Changed::Report) && fraReport->isHidden() == state.reportVisible) {
        fraReport->setVisible(state.reportVisible);
        fraReport->raise();
        cmdReportToggle->raise();
        // The pair view belongs to the comparison the report covers.
        cmdPairView->setVisible(!state.reportVisible);
    }
    if (touches(changed, Changed::Lists)) {
        for (int i = 0; i < 2; ++i) {
            const ListState& list = state.lists[i];
            m_list[i].lblCount->setText(text(list.countCaption));
            m_list[i].prgTextures->setValueAndMaximum(list.progressValue, list.progressMaximum);
            m_list[i].prgTextures->setVisible(list.progressVisible);
        }
    }
}

void frmMain::applySettings(const WindowState& state)
{
    QRadioButton* operation = optOperation[static_cast<std::size_t>(state.operation)];
    if (!operation->isChecked())
        operation->setChecked(true);
    chkApplyMirror->setChecked(state.applyMirror.checked);
    chkApplyMirror->setEnabled(state.applyMirror.enabled);
    txtMirror->setEnabled(state.mirrorEnabled);
    cmdBrowseMirror->setEnabled(state.mirrorEnabled);
    showFolder(txtMirror, state.mirrorFolder);
    lblOutput->setEnabled(state.outputEnabled);
    txtOutput->setEnabled(state.outputEnabled);
    cmdBrowseOutput->setEnabled(state.outputEnabled);
    showFolder(txtOutput, state.outputFolder);
    chkMultipleTextures->setChecked(state.multipleMatches.checked);
    chkMultipleTextures->setEnabled(state.multipleMatches.enabled);
    chkIgnoreStretch->setChecked(state.ignoreStretch.checked);
    chkIgnoreStretch->setEnabled(state.ignoreStretch.enabled);
    if (chkTurboMode->isChecked() != state.turboMode || chkTurboMode->font().bold() != state.turboMode) {
        chkTurboMode->setChecked(state.turboMode);
        QFont bold = chkTurboMode->font();
        bold.setBold(state.turboMode);
        chkTurboMode->setFont(bold);
    }
    if (sldTolerance->value() != state.tolerance) {
        // The model already knows: the slider's own change would tell it again.
        const QSignalBlocker quiet(sldTolerance);
        sldTolerance->setValue(state.tolerance);
    }
}

void frmMain::applyComparison(const WindowState& state)
{
    const auto picture = [this](Picture which) { return which == Picture::Turbo ? m_turboPicture : m_notFoundPicture; };
    for (int i = 0; i < 2; ++i) {
        const ComparisonSide& side = state.sides[i];
        ListControls& c = m_list[i];
        c.lblImgTitle->setText(text(side.title));
        c.lblImgTitle->setToolTip(text(side.titleTooltip));
        c.lblImgSize->setText(text(side.sizeText));
        if (c.imgNotFound->pixmap().cacheKey() != picture(side.placeholderPicture).cacheKey())
            c.imgNotFound->setPixmap(picture(side.placeholderPicture));
        c.imgNotFound->setVisible(side.placeholderVisible);
    }
    if (imgTurbo->pixmap().cacheKey() != picture(state.turboPicture).cacheKey())
        imgTurbo->setPixmap(picture(state.turboPicture));
    cmdPairView->setEnabled(state.pairViewEnabled);
}

void frmMain::applyStatus(const WindowState& state, Changed changed)
{
    if (touches(changed, Changed::Panels)) {
        for (std::size_t k = 0; k < state.panels.size(); ++k) {
            const auto key = static_cast<StatusPanel>(k);
            const PanelState& panel = state.panels[k];
            if (panel.alert)
                staStatus->setPanelAlert(key, text(panel.text));
            else
                staStatus->setPanelText(key, text(panel.text));
        }
    }
    if (touches(changed, Changed::Progress)) {
        prgStatus->setValueAndMaximum(state.progressValue, state.progressMaximum);
        if (prgStatus->state() != barState(state.progressState))
            prgStatus->setState(barState(state.progressState));
        prgStatus->setVisible(state.progressVisible);
        m_tooltips->setToolTipText(prgStatus, text(state.progressTooltip));
    }
}

void frmMain::clearListSelection(int index)
{
    syncViewSelection(index, QModelIndex());
}

void frmMain::showListEntry(int index, int32_t position)
{
    const ListControls& c = m_list[index == 0 ? 0 : 1];
    if (const TextureEntry* entry = m_model->textureList(index).EntryAt(position))
        c.tvwTextures->scrollTo(c.model->indexOf(entry));
}

void frmMain::showThumbnail(int side, const cPNG* texture)
{
    ThumbnailBox* box = m_list[side == 0 ? 0 : 1].picThumbnail;
    if (texture)
        box->drawTexture(*texture);
    else
        box->clearDrawing();
}

void frmMain::appendReport(const std::string& report)
{
    fraReport->Append(text(report));
}

void frmMain::processEvents()
{
    QCoreApplication::processEvents();
}

bool frmMain::askYesNo(const std::string& question, const std::string& title)
{
    return ask(text(question), text(title), PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

ReplaceAnswer frmMain::askReplace(const std::string& question, const std::string& title)
{
    switch (ask(text(question), text(title), PromptIcon::Question, PromptButtons::YesNoToAll)) {
    case PromptAnswer::Yes:
        return ReplaceAnswer::Yes;
    case PromptAnswer::YesToAll:
        return ReplaceAnswer::YesToAll;
    case PromptAnswer::NoToAll:
        return ReplaceAnswer::NoToAll;
    case PromptAnswer::Ok:
    case PromptAnswer::No:
        break;
    }
    return ReplaceAnswer::No;
}

void frmMain::tell(const std::string& message, const std::string& title)
{
    (void)ask(text(message), text(title), PromptIcon::Exclamation, PromptButtons::Ok);
}

std::string frmMain::chooseFolder(const std::string& title)
{
    return Dialogs->ShowFolder(this, false, true, text(title));
}

void frmMain::openPairView(const ComparisonSurfaces& surfaces, int tolerance)
{
    if (m_pairView)
        m_pairView->close();
    const WindowState& state = m_model->state();
    const PairView::Side source{surfaces.surface(0), text(state.sides[0].titleTooltip)};
    const PairView::Side match{surfaces.surface(1), text(state.sides[1].titleTooltip)};
    m_pairView = new PairView(source, match, tolerance, this);
    m_pairView->setWindowFlag(Qt::Window);
    m_pairView->show();
}

void frmMain::flash()
{
    QApplication::alert(this, 400);
}

void frmMain::setBusyPointer(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmMain::focus(FocusTarget target)
{
    QWidget* control = nullptr;
    switch (target) {
    case FocusTarget::SourceAdd:
        control = m_list[0].cmdAdd;
        break;
    case FocusTarget::MatchAdd:
        control = m_list[1].cmdAdd;
        break;
    case FocusTarget::BrowseMirror:
        control = cmdBrowseMirror;
        break;
    case FocusTarget::BrowseOutput:
        control = cmdBrowseOutput;
        break;
    }
    control->setFocus(Qt::OtherFocusReason);
}

NumberFormat frmMain::numberFormat()
{
    return localeNumberFormat();
}
