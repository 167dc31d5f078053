#pragma once

#include "dialogs/CommonDialogBackend.h"
#include "dialogs/Prompter.h"
#include "matching/ComparisonSurfaces.h"
#include "matching/RunOptions.h"
#include "matching/RunState.h"
#include "window/WindowLayout.h"
#include "window/WindowModel.h"
#include "window/WindowView.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AnimationBox;
class Clock;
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
class TooltipTimer;
class clsInterface_CommonDialogs;

// The main window: the view of a WindowModel. Controls carry their design names as object names; a control
// array element has its index appended (cmdAdd(1) is "cmdAdd1", optOperation(2) is "optOperation2"), and
// stand where the layout table puts them. Events go to the model's commands under their design names; the
// model's state comes back through apply.
class frmMain final : public QWidget, private WindowView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    static constexpr int kClientWidth = kWindowRect.width;
    static constexpr int kClientHeight = kWindowRect.height;

    // The caption with its access key marked ("Start" becomes "&Start"); other captions come back as they are.

    // Null seams mean Qt's own dialogs and message boxes.
    explicit frmMain(std::unique_ptr<CommonDialogBackend> dialogs = nullptr,
        std::unique_ptr<Prompter> prompter = nullptr, QWidget* parent = nullptr);
    ~frmMain() override;

    // For tests and the run host.
    [[nodiscard]] TextureList& textureList(int index) const;
    [[nodiscard]] const QString& reportText() const;
    [[nodiscard]] const RunState& runState() const;
    [[nodiscard]] TooltipController& tooltips() const { return *m_tooltips; }
    [[nodiscard]] const ComparisonSurfaces& compareSurfaces() const { return m_model->compareSurfaces(); }
    [[nodiscard]] int animTick() const { return m_model->animTick(); }
    [[nodiscard]] bool animStarted() const { return m_model->animStarted(); }
    [[nodiscard]] int imgAnimTop() const;
    [[nodiscard]] bool searchSubfolders() const { return m_model->searchSubfolders(); }
    [[nodiscard]] OperationKind operation() const { return m_model->state().operation; }
    [[nodiscard]] const WindowModel& model() const { return *m_model; }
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
    // Test-only: off, no mouse event starts the tooltip timer (a test's scripted mouse would move the balloons).
    void setTooltipsFollowPointer(bool following);
    // The pair view last opened, while it is open.
    [[nodiscard]] PairView* pairView() const;
    // Ends the program as a confirmed close does: a run or an addition under way stops first.
    void endOnRequest();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    // Every control where the layout table puts it, with its fixed caption and tooltip.
    void placeFromLayout();
    void wireHandlers();
    void DisableHorizontalScroll(QTreeView* tree);
    void Form_Activate();
    void Form_Unload(QCloseEvent* event);

    // The view of the model (frmMainView.cpp).
    void apply(const WindowState& state, Changed changed) override;
    void applySettings(const WindowState& state);
    void applyComparison(const WindowState& state);
    void applyStatus(const WindowState& state, Changed changed);
    void clearListSelection(int index) override;
    void showListEntry(int index, int32_t position) override;
    void showThumbnail(int side, const cPNG* texture) override;
    void appendReport(const std::string& text) override;
    void processEvents() override;
    [[nodiscard]] bool askYesNo(const std::string& text, const std::string& title) override;
    [[nodiscard]] ReplaceAnswer askReplace(const std::string& text, const std::string& title) override;
    void tell(const std::string& text, const std::string& title) override;
    [[nodiscard]] std::string chooseFolder(const std::string& title) override;
    void openPairView(const ComparisonSurfaces& surfaces, int tolerance) override;
    void flash() override;
    void setBusyPointer(bool busy) override;
    void focus(FocusTarget target) override;
    [[nodiscard]] NumberFormat numberFormat() override;

    // Handlers that need the toolkit first (frmMainLists.cpp, frmMain.cpp).
    void cmdAdd_Click(int Index);
    void cmdStart_Click();

    // Keys, menus, drops, the output link and the pair view (frmMainActions.cpp).
    void tvwTextures_PathsDropped(int Index, const std::vector<std::string>& paths, bool subfolders);
    void tvwTextures_ContextMenu(int Index, const QPoint& at);
    void tvwTextures_HoveredRow(int Index, const QModelIndex& row);
    void fraReport_SaveRequested();
    // The About box (F1, or the report's menu): version, licence, where the documentation is.
    void showAbout();
    // Shift+F10, as the menu key: the focused control's context menu, at its current row or caret.
    void openContextMenuFromKeyboard();
    void fraReport_SavePairsRequested();
    // Asks where, then writes bytes there whole, and says in the report how it went.
    void saveFromReport(const QString& filter, const QString& title, const QByteArray& bytes, const QString& what,
        const QString& extension);
    void lblOutput_Click();
    void refreshOutputLink();
    void openFolder(const QString& folder);
    // The user scrolled the tree: the model learns which entries it shows now.
    void tvwTextures_Scrolled(int index);

    // Window methods (frmMainLists.cpp).
    void refreshTreeTooltip(int index);
    void appendReportText(const QString& text);
    [[nodiscard]] QString reportLine(const QString& literalAndMessage) const;
    void syncViewSelection(int index, const QModelIndex& selected);
    void listPropertiesChanged(int index);
    void viewCurrentChanged(int index, const QModelIndex& current);
    void viewClicked(int index, const QModelIndex& clicked);
    void endIfCloseWaiting();
    // A run or an addition is on the stack below: stop it; the program ends once it has unwound.
    void stopAndEndOnceUnwound();
    // Answers every open box with its No or Cancel.
    void closeOpenBoxes();
    [[nodiscard]] PromptAnswer ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons);

    // Fields created at load and owned for the window's life.
    std::unique_ptr<clsInterface_CommonDialogs> Dialogs;
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<WindowModel> m_model;
    std::unique_ptr<TooltipController> m_tooltips;
    // Gone before the balloons it drives.
    std::unique_ptr<TooltipTimer> m_tooltipTimer;
    // The two pictures the placeholders and imgTurbo show.
    LayoutScale m_layoutScale;
    QPixmap m_notFoundPicture;
    QPixmap m_turboPicture;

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

    // What only the toolkit's side knows.
    bool m_activated = false;
    bool m_exitRequested = false;
    bool m_syncingSelection = false;
    std::array<QModelIndex, 2> m_pressedCurrent;
    std::array<QPersistentModelIndex, 2> m_hoveredRow;
    std::function<bool(const QString&)> m_openFolder;
    QPointer<QWidget> m_pairView;
    QPointer<QWidget> m_about;
};
