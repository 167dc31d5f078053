#pragma once

#include "dialogs/CommonDialogBackend.h"
#include "dialogs/Prompter.h"
#include "matching/ComparisonSurfaces.h"
#include "matching/RunOptions.h"
#include "matching/RunOutcome.h"
#include "matching/RunState.h"
#include "png/cPNG.h"
#include "window/RunSettings.h"

#include <QElapsedTimer>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AnimationBox;
class Clock;
class MatchRun;
class PairView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class QTreeView;
class ReportPane;
class StateProgressBar;
class StatusPanels;
class TextureEntry;
class TextureList;
class TextureTreeModel;
class ThumbnailBox;
class TooltipController;
class WindowRunHost;
class clsInterface_CommonDialogs;
struct WindowAddFeedback;

// The main window. Controls carry their design names as object names; a control array element has its
// index appended (cmdAdd(1) is "cmdAdd1", optOperation(2) is "optOperation2"). Handlers keep their design
// names and hand the work to the lists, the run and the presenters.
class frmMain final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    static constexpr int kClientWidth = 912;
    static constexpr int kClientHeight = 502;
    // The system button-text colour, as stored.
    static constexpr uint32_t kButtonTextColour = 0x80000012u;

    // The caption with its access key marked ("Start" becomes "&Start"); other captions come back as they are.
    [[nodiscard]] static QString withAccessKey(const QString& caption);

    // Null seams mean Qt's own dialogs and message boxes.
    explicit frmMain(std::unique_ptr<CommonDialogBackend> dialogs = nullptr,
        std::unique_ptr<Prompter> prompter = nullptr, QWidget* parent = nullptr);
    ~frmMain() override;

    // For tests and the run host.
    [[nodiscard]] TextureList& textureList(int index) const;
    [[nodiscard]] const QString& reportText() const;
    [[nodiscard]] const RunState& runState() const;
    [[nodiscard]] TooltipController& tooltips() const { return *m_tooltips; }
    [[nodiscard]] const ComparisonSurfaces& compareSurfaces() const { return picCompare; }
    [[nodiscard]] int animTick() const { return AnimTick; }
    [[nodiscard]] bool animStarted() const { return AnimStarted; }
    [[nodiscard]] int imgAnimTop() const;
    [[nodiscard]] bool searchSubfolders() const { return SearchSubfolders; }
    [[nodiscard]] OperationKind operation() const { return Operation; }
    // The program is to end (the window closed, or a close waited for a run or an addition to unwind).
    [[nodiscard]] bool exitRequested() const { return m_exitRequested; }
    // The picture each placeholder shows now (the turbo picture during a run).
    [[nodiscard]] qint64 placeholderPictureKey(int side) const;
    [[nodiscard]] qint64 turboPictureKey() const;
    // Test-only: the run paces itself on this clock instead of the real one, and its fast loop lets events
    // through at every point.
    void setRunClock(Clock* clock);
    // Test-only: what opens a folder in the file manager (by default the desktop's handler for the folder).
    void setFolderOpener(std::function<bool(const QString&)> opener) { m_openFolder = std::move(opener); }
    // The pair view last opened, while it is open.
    [[nodiscard]] PairView* pairView() const;
    // Ends the program as a confirmed close does: a run or an addition under way stops first.
    void endOnRequest();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class WindowRunHost;
    friend struct WindowAddFeedback;

    // One name to add, as the open dialog gives it: a folder and a name in it (empty: the folder itself).
    struct AddItem
    {
        std::string folder;
        std::string name;
    };

    struct ListControls
    {
        QGroupBox* fraTextures = nullptr;
        QTreeView* tvwTextures = nullptr;
        QPushButton* cmdAdd = nullptr;
        QPushButton* cmdRemove = nullptr;
        QPushButton* cmdClear = nullptr;
        QLabel* lblCount = nullptr;
        StateProgressBar* prgTextures = nullptr;
        TextureTreeModel* model = nullptr;
        // Comparison side of the same index.
        ThumbnailBox* picThumbnail = nullptr;
        QLabel* imgNotFound = nullptr;
        QLabel* lblImgTitle = nullptr;
        QLabel* lblImgSize = nullptr;
    };

    // Construction (frmMain.cpp).
    void Form_Load();
    void buildList(int index);
    void buildComparison();
    void buildSettings();
    void buildStatusBar();
    void wireHandlers();
    void DisableHorizontalScroll(QTreeView* tree);
    void Form_Activate();
    void Form_Unload(QCloseEvent* event);

    // Handlers (frmMainHandlers.cpp).
    void cmdAdd_Click(int Index);
    void cmdAdd_MouseDown(int Index, Qt::KeyboardModifiers Shift);
    void cmdAdd_MouseUp(int Index);
    void cmdRemove_Click(int Index);
    void cmdClear_Click(int Index);
    void tvwTextures_NodeClick(int Index, TextureEntry* Node);
    void optOperation_Click(int Index);
    void chkApplyMirror_Click();
    void chkMultipleTextures_Click();
    void chkIgnoreStretch_Click();
    void chkTurboMode_Click();
    void sldTolerance_Change();
    void cmdBrowseMirror_Click();
    void cmdBrowseOutput_Click();
    void cmdStart_Click();
    void cmdPause_Click();
    void showRunErrors(const RunOutcome& outcome);
    void cmdReportToggle_Click();
    void tmrAnim_Timer();
    void tmrTooltip_Timer();

    // Keys, menus, drops, the output link and the pair view (frmMainActions.cpp).
    void tvwTextures_PathsDropped(int Index, const std::vector<std::string>& paths, bool subfolders);
    void tvwTextures_DeleteKey(int Index);
    void tvwTextures_ContextMenu(int Index, const QPoint& at);
    void tvwTextures_HoveredRow(int Index, const QModelIndex& row);
    void fraReport_SaveRequested();
    void lblOutput_Click();
    void refreshOutputLink();
    void cmdPairView_Click();
    void refreshPairViewButton();
    void openFolder(const QString& folder);
    void followCurrentSource(int index, const QModelIndex& changed);
    [[nodiscard]] bool listChangeable(int index) const;

    // Window methods (frmMainLists.cpp and frmMainHandlers.cpp).
    void addTextures(int Index, const std::vector<AddItem>& items, bool selectionOfNames, bool subfolders);
    void refreshTreeTooltip(int index);
    void RefreshReadyState();
    void RefreshTurboState();
    void RefreshFlagsPanel();
    [[nodiscard]] bool LoadTextureFile(int ListIndex, TextureEntry& Entry, bool ShowThumbnail);
    void ClearPreview(int ListIndex);
    void CompareLoadedTextures();
    void showThumbnail(int listIndex, const cPNG& texture, const QString& entryText);
    void setMatchLabel(const QString& text, uint32_t colour);
    void setStatusText(const QString& text);
    void appendReport(const QString& text);
    [[nodiscard]] QString reportLine(const QString& literalAndMessage) const;
    [[nodiscard]] RunSettings readSettings() const;
    void syncViewSelection(int index, const QModelIndex& selected);
    void listPropertiesChanged(int index);
    void viewCurrentChanged(int index, const QModelIndex& current);
    void viewClicked(int index, const QModelIndex& clicked);
    void endIfCloseWaiting();
    // A run or an addition is on the stack below: stop it; the program ends once it has unwound.
    void stopAndEndOnceUnwound();
    [[nodiscard]] PromptAnswer ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons);

    // Fields created at load and owned for the window's life.
    std::unique_ptr<clsInterface_CommonDialogs> Dialogs;
    cPNG TextureDecoder;
    std::unique_ptr<Prompter> m_prompter;
    std::array<std::unique_ptr<TextureList>, 2> m_lists;
    ComparisonSurfaces picCompare;
    std::unique_ptr<WindowRunHost> m_host;
    std::unique_ptr<MatchRun> m_run;
    std::unique_ptr<TooltipController> m_tooltips;

    // Controls.
    std::array<ListControls, 2> m_list{};
    QGroupBox* fraSettings = nullptr;
    std::array<QRadioButton*, 4> optOperation{};
    QCheckBox* chkApplyMirror = nullptr;
    QLineEdit* txtMirror = nullptr;
    QPushButton* cmdBrowseMirror = nullptr;
    QLabel* lblOutput = nullptr;
    QLineEdit* txtOutput = nullptr;
    QPushButton* cmdBrowseOutput = nullptr;
    QCheckBox* chkMultipleTextures = nullptr;
    QCheckBox* chkIgnoreStretch = nullptr;
    QCheckBox* chkTurboMode = nullptr;
    QLabel* lblTolerance = nullptr;
    QSlider* sldTolerance = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdPause = nullptr;
    QGroupBox* fraComparison = nullptr;
    QLabel* lblMatch = nullptr;
    QLabel* imgTurbo = nullptr;
    AnimationBox* picGIF = nullptr;
    ReportPane* fraReport = nullptr;
    QPushButton* cmdReportToggle = nullptr;
    QPushButton* cmdPairView = nullptr;
    StatusPanels* staStatus = nullptr;
    StateProgressBar* prgStatus = nullptr;
    QTimer* tmrAnim = nullptr;
    QTimer* tmrTooltip = nullptr;

    // Window state.
    OperationKind Operation = OperationKind::Report;
    bool SearchSubfolders = false;
    int32_t AnimTick = 0;
    bool AnimStarted = false;
    bool m_activated = false;
    int m_addingDepth = 0;
    bool m_closeWaiting = false; // a close waits for a run or an addition to unwind
    bool m_exitRequested = false;
    bool m_syncingSelection = false;
    std::array<QModelIndex, 2> m_pressedCurrent;
    std::array<QPersistentModelIndex, 2> m_hoveredRow;
    std::function<bool(const QString&)> m_openFolder;
    QPointer<QWidget> m_pairView;
    // Folder paths exactly as the browser gave them, kept while the text box still shows them.
    std::string m_mirrorNative;
    std::string m_outputNative;
    QElapsedTimer m_eventsClock;
};
