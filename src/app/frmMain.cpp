#include "app/frmMain.h"

#include "app/PairView.h"
#include "app/PictureBoxes.h"
#include "app/Pictures.h"
#include "app/ReportPane.h"
#include "app/SliderValueTip.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/TextureTreeModel.h"
#include "app/TextureTreeView.h"
#include "app/TooltipController.h"
#include "app/TooltipTimer.h"
#include "dialogs/NativePath.h"
#include "dialogs/QtDialogBackend.h"
#include "dialogs/clsInterface_CommonDialogs.h"
#include "lists/TextureList.h"
#include "matching/RunOptions.h"
#include "window/AccessKeys.h"
#include "window/WindowLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QTreeView>

namespace {

const QString kCaption = QStringLiteral("Quillon - 1.3  Rev. 37 (Alpha)");

// The design's font at its size times fontScale (smaller only when the window must shrink to fit the screen).
QFont windowFont(double fontScale)
{
    QFont font = QFontDatabase::families().contains(QStringLiteral("Tahoma"))
        ? QFont(QStringLiteral("Tahoma"))
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25 * fontScale);
    return font;
}

// The dots per inch the fonts are drawn at (QT_FONT_DPI, a desktop's font size), which may differ from the
// screen's: a font of 72 points is that many pixels high.
int fontDpi()
{
    QFont inch = windowFont(1);
    inch.setPointSizeF(72);
    return QFontInfo(inch).pixelSize();
}

// The window frame around the client area, as the usual window managers draw it, before it is shown.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QString indexed(const char* name, int index)
{
    return QString::fromLatin1(name) + QString::number(index);
}

} // namespace

frmMain::frmMain(std::unique_ptr<CommonDialogBackend> dialogs, std::unique_ptr<Prompter> prompter, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter ? std::move(prompter) : std::make_unique<QtPrompter>())
{
    Dialogs = dialogs ? std::make_unique<clsInterface_CommonDialogs>(std::move(dialogs))
                      : std::make_unique<clsInterface_CommonDialogs>();
    Form_Load();
}

frmMain::~frmMain()
{
    // The models observe the lists: they go first.
    for (ListControls& list : m_list) {
        if (list.tvwTextures)
            list.tvwTextures->setModel(nullptr);
        delete list.model;
        list.model = nullptr;
    }
}

TextureList& frmMain::textureList(int index) const
{
    return m_model->textureList(index);
}

const QString& frmMain::reportText() const
{
    return fraReport->text();
}

const RunState& frmMain::runState() const
{
    return m_model->runState();
}

void frmMain::setRunClock(Clock* clock)
{
    m_model->setClock(clock);
}

PairView* frmMain::pairView() const
{
    return qobject_cast<PairView*>(m_pairView.data());
}

int frmMain::imgAnimTop() const
{
    return picGIF->imgAnimTop();
}

qint64 frmMain::placeholderPictureKey(int side) const
{
    return m_list[side == 0 ? 0 : 1].imgNotFound->pixmap().cacheKey();
}

qint64 frmMain::turboPictureKey() const
{
    return imgTurbo->pixmap().cacheKey();
}

void frmMain::Form_Load()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        m_layoutScale
            = layoutScaleFor(fontDpi(), {room.x(), room.y(), room.width(), room.height()}, kFrameWidth, kFrameHeight);
    }
    setFont(windowFont(m_layoutScale.fontScale));
    const LayoutRect client = scaled(kWindowRect, m_layoutScale.scale);
    setFixedSize(client.width, client.height);
    setWindowIcon(Pictures::windowIcon());

    m_model = std::make_unique<WindowModel>(static_cast<WindowView&>(*this));
    m_notFoundPicture = Pictures::placeholderPicture();
    m_turboPicture = Pictures::turboPicture();
    buildList(0);
    buildList(1);
    buildComparison();
    buildSettings();
    buildStatusBar();
    placeFromLayout();
    m_tooltips = std::make_unique<TooltipController>();

    tmrAnim = named(new QTimer(this), QStringLiteral("tmrAnim"));
    tmrAnim->setInterval(60);
    tmrTooltip = named(new QTimer(this), QStringLiteral("tmrTooltip"));
    tmrTooltip->setInterval(10);

    DisableHorizontalScroll(m_list[0].tvwTextures);
    DisableHorizontalScroll(m_list[1].tvwTextures);
    wireHandlers();
    apply(m_model->state(), Changed::All);
    refreshOutputLink();
}

void frmMain::placeFromLayout()
{
    const auto text
        = [](std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); };
    for (QWidget* control : findChildren<QWidget*>()) {
        const std::string name = control->objectName().toStdString();
        if (const auto designed = layoutOf(name)) {
            const LayoutRect rect = scaled(*designed, m_layoutScale.scale);
            QRect place(rect.x, rect.y, rect.width, rect.height);
            // A control of a fixed size (a picture box) stands in the middle of its grown rectangle.
            const QSize size = place.size().boundedTo(control->maximumSize());
            place = QRect(place.x() + (place.width() - size.width()) / 2,
                place.y() + (place.height() - size.height()) / 2, size.width(), size.height());
            control->setGeometry(place);
        }
        const ControlTexts texts = textsOf(name);
        if (!texts.caption.empty()) {
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setText(text(texts.caption));
            else if (auto* frame = qobject_cast<QGroupBox*>(control))
                frame->setTitle(text(texts.caption));
            else if (auto* label = qobject_cast<QLabel*>(control))
                label->setText(text(texts.caption));
        }
        if (!texts.tooltip.empty())
            control->setToolTip(text(texts.tooltip));
    }
}

void frmMain::buildList(int i)
{
    ListControls& c = m_list[i];
    c.fraTextures = named(new QGroupBox(this), indexed("fraTextures", i));

    // The tree stands over the frame but is not inside it, so disabling the frame leaves it usable.
    c.tvwTextures = named(new TextureTreeView(this), indexed("tvwTextures", i));
    c.tvwTextures->setHeaderHidden(true);
    c.tvwTextures->setUniformRowHeights(true);
    c.tvwTextures->setIconSize(QSize(Pictures::kStateIconSize, Pictures::kStateIconSize));
    c.tvwTextures->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.tvwTextures->setSelectionMode(QAbstractItemView::SingleSelection);
    c.tvwTextures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.tvwTextures->setTextElideMode(Qt::ElideRight);
    // The selection stays shown when the tree loses the focus.
    QPalette palette = c.tvwTextures->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(
        QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::HighlightedText));
    c.tvwTextures->setPalette(palette);
    c.model = new TextureTreeModel(m_model->textureList(i));
    c.model->setBaseFont(font());
    c.tvwTextures->setModel(c.model);
    static_cast<TextureTreeView*>(c.tvwTextures)->setDropsAllowed([this, i]() { return m_model->listChangeable(i); });

    c.lblCount = named(new QLabel(c.fraTextures), indexed("lblCount", i));
    c.prgTextures = named(new StateProgressBar(c.fraTextures), indexed("prgTextures", i));

    c.cmdAdd = named(new QPushButton(c.fraTextures), indexed("cmdAdd", i));
    c.cmdRemove = named(new QPushButton(c.fraTextures), indexed("cmdRemove", i));
    c.cmdClear = named(new QPushButton(c.fraTextures), indexed("cmdClear", i));
    c.cmdAdd->installEventFilter(this);
}

void frmMain::buildComparison()
{
    fraComparison = named(new QGroupBox(this), QStringLiteral("fraComparison"));
    const QImage background = Pictures::thumbnailBackground();
    for (int i = 0; i < 2; ++i) {
        ListControls& c = m_list[i];
        c.picThumbnail = named(new ThumbnailBox(background, fraComparison), indexed("picThumbnail", i));
        c.imgNotFound = named(new QLabel(fraComparison), indexed("imgNotFound", i));
        c.imgNotFound->setPixmap(m_notFoundPicture);
        c.lblImgTitle = named(new TitleLabel(fraComparison), indexed("lblImgTitle", i));
        c.lblImgTitle->setAlignment(Qt::AlignCenter);
        c.lblImgTitle->setTextFormat(Qt::PlainText);
        c.lblImgSize = named(new QLabel(fraComparison), indexed("lblImgSize", i));
        c.lblImgSize->setAlignment(Qt::AlignCenter);
    }
    lblMatch = named(new QLabel(fraComparison), QStringLiteral("lblMatch"));
    QFont big = font();
    big.setPointSizeF(11.25 * m_layoutScale.fontScale);
    big.setBold(true);
    lblMatch->setFont(big);
    lblMatch->setAlignment(Qt::AlignCenter);
    imgTurbo = named(new QLabel(fraComparison), QStringLiteral("imgTurbo"));
    imgTurbo->setPixmap(m_turboPicture);
    imgTurbo->hide();

    fraReport = new ReportPane(this);
    fraReport->setAutoFillBackground(true); // it covers the comparison frame
    fraReport->hide();

    cmdReportToggle = named(new QPushButton(this), QStringLiteral("cmdReportToggle"));
    cmdPairView = named(new QPushButton(this), QStringLiteral("cmdPairView"));
    fraComparison->installEventFilter(this);

    picGIF = named(new AnimationBox(Pictures::animationStrip(), this), QStringLiteral("picGIF"));
}

void frmMain::buildSettings()
{
    fraSettings = named(new QGroupBox(this), QStringLiteral("fraSettings"));

    for (int i = 0; i < 4; ++i)
        optOperation[i] = named(new QRadioButton(fraSettings), indexed("optOperation", i));
    chkApplyMirror = named(new QCheckBox(fraSettings), QStringLiteral("chkApplyMirror"));
    txtMirror = named(new QLineEdit(fraSettings), QStringLiteral("txtMirror"));
    cmdBrowseMirror = named(new QPushButton(fraSettings), QStringLiteral("cmdBrowseMirror"));

    // A link label with a tooltip of its own; it opens the output folder when one is set (refreshOutputLink).
    lblOutput = named(new QLabel(fraSettings), QStringLiteral("lblOutput"));
    lblOutput->setProperty("linkLabel", true);
    lblOutput->installEventFilter(this);
    txtOutput = named(new QLineEdit(fraSettings), QStringLiteral("txtOutput"));
    lblOutput->setBuddy(txtOutput);
    cmdBrowseOutput = named(new QPushButton(fraSettings), QStringLiteral("cmdBrowseOutput"));
    chkMultipleTextures = named(new QCheckBox(fraSettings), QStringLiteral("chkMultipleTextures"));
    chkIgnoreStretch = named(new QCheckBox(fraSettings), QStringLiteral("chkIgnoreStretch"));
    lblTolerance = named(new QLabel(fraSettings), QStringLiteral("lblTolerance"));
    sldTolerance = named(new QSlider(Qt::Horizontal, fraSettings), QStringLiteral("sldTolerance"));
    sldTolerance->setRange(0, kHighestSliderTolerance);
    sldTolerance->setTickInterval(8);
    sldTolerance->setTickPosition(QSlider::TicksBelow);
    sldTolerance->setPageStep(8);
    sldTolerance->setSingleStep(1);

    // Along the frame's lower edge, on the window itself: Turbo Mode stays usable while the frame is disabled.
    chkTurboMode = named(new QCheckBox(this), QStringLiteral("chkTurboMode"));
    cmdPause = named(new QPushButton(this), QStringLiteral("cmdPause"));
    cmdStart = named(new QPushButton(this), QStringLiteral("cmdStart"));
}

void frmMain::buildStatusBar()
{
    staStatus = new StatusPanels(this);
    prgStatus = staStatus->progressBar();
}

void frmMain::endOnRequest()
{
    closeOpenBoxes();
    if (m_model->endOnRequest() == WindowModel::CloseAnswer::Close) {
        m_exitRequested = true;
        close();
        QCoreApplication::exit(0);
        return;
    }
    stopAndEndOnceUnwound();
}

void frmMain::closeOpenBoxes()
{
    // A box open when the end is asked for (a question during a run) answers No or Cancel, so that what waits
    // on it goes on and ends. A few rounds: closing one may show the box it was opened over.
    for (int round = 0; round < 8; ++round) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (QAbstractButton* escape = box ? box->escapeButton() : nullptr)
            escape->click();
        else
            dialog->reject();
    }
}

void frmMain::stopAndEndOnceUnwound()
{
    hide();
    m_model->stopForClose();
}

void frmMain::DisableHorizontalScroll(QTreeView* tree)
{
    // The native style bit has no equivalent; the tree keeps to its width and elides long names instead.
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->header()->setStretchLastSection(true);
    tree->header()->setSectionResizeMode(QHeaderView::Stretch);
}

void frmMain::wireHandlers()
{
    WindowModel& model = *m_model;
    for (int i = 0; i < 2; ++i) {
        ListControls& c = m_list[i];
        connect(c.cmdAdd, &QPushButton::clicked, this, [this, i]() { cmdAdd_Click(i); });
        connect(c.cmdRemove, &QPushButton::clicked, this, [&model, i]() { model.cmdRemove_Click(i); });
        connect(c.cmdClear, &QPushButton::clicked, this, [&model, i]() { model.cmdClear_Click(i); });
        connect(c.model, &TextureTreeModel::expandRequested, c.tvwTextures, &QTreeView::expand);
        connect(c.model, &TextureTreeModel::selectionChangedInList, this,
            [this, i](const QModelIndex& selected) { syncViewSelection(i, selected); });
        connect(
            c.model, &TextureTreeModel::listPropertiesChangedInList, this, [this, i]() { listPropertiesChanged(i); });
        connect(c.tvwTextures->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, i](const QModelIndex& current) { viewCurrentChanged(i, current); });
        connect(
            c.tvwTextures, &QTreeView::clicked, this, [this, i](const QModelIndex& index) { viewClicked(i, index); });
        auto* tree = static_cast<TextureTreeView*>(c.tvwTextures);
        connect(tree, &TextureTreeView::pathsDropped, this,
            [this, i](const std::vector<std::string>& paths, bool subfolders) {
                tvwTextures_PathsDropped(i, paths, subfolders);
            });
        connect(tree, &TextureTreeView::deleteRequested, this, [&model, i]() { model.tvwTextures_DeleteKey(i); });
        connect(tree, &QWidget::customContextMenuRequested, this,
            [this, i](const QPoint& at) { tvwTextures_ContextMenu(i, at); });
        connect(tree, &TextureTreeView::hoveredRowChanged, this,
            [this, i](const QModelIndex& row) { tvwTextures_HoveredRow(i, row); });
        connect(tree, &TextureTreeView::userScrolled, this, [this, i]() { tvwTextures_Scrolled(i); });
    }
    for (int i = 0; i < 4; ++i)
        connect(optOperation[i], &QRadioButton::clicked, this, [&model, i]() { model.optOperation_Click(i); });
    connect(chkApplyMirror, &QCheckBox::clicked, this, [&model](bool on) { model.chkApplyMirror_Click(on); });
    connect(chkMultipleTextures, &QCheckBox::clicked, this, [&model](bool on) { model.chkMultipleTextures_Click(on); });
    connect(chkIgnoreStretch, &QCheckBox::clicked, this, [&model](bool on) { model.chkIgnoreStretch_Click(on); });
    connect(chkTurboMode, &QCheckBox::clicked, this, [&model](bool on) { model.chkTurboMode_Click(on); });
    connect(sldTolerance, &QSlider::valueChanged, this, [&model](int value) { model.sldTolerance_Change(value); });
    showValueWhileMoved(sldTolerance);
    connect(cmdBrowseMirror, &QPushButton::clicked, this, [&model]() { model.cmdBrowseMirror_Click(); });
    connect(cmdBrowseOutput, &QPushButton::clicked, this, [&model]() { model.cmdBrowseOutput_Click(); });
    connect(txtMirror, &QLineEdit::textEdited, this,
        [&model](const QString& text) { model.txtMirror_Change(toNativePath(text)); });
    connect(txtOutput, &QLineEdit::textEdited, this,
        [&model](const QString& text) { model.txtOutput_Change(toNativePath(text)); });
    connect(txtOutput, &QLineEdit::textChanged, this, &frmMain::refreshOutputLink);
    connect(fraReport, &ReportPane::saveRequested, this, &frmMain::fraReport_SaveRequested);
    connect(fraReport, &ReportPane::aboutRequested, this, &frmMain::showAbout);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &frmMain::showAbout);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this), &QShortcut::activated, this,
        &frmMain::openContextMenuFromKeyboard);
    connect(fraReport, &ReportPane::savePairsRequested, this, &frmMain::fraReport_SavePairsRequested);
    connect(fraReport, &ReportPane::undoRequested, this, [this]() { m_model->mnuUndoLastRun_Click(); });
    connect(cmdPairView, &QPushButton::clicked, this, [&model]() { model.cmdPairView_Click(); });
    connect(cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);
    connect(cmdPause, &QPushButton::clicked, this, [&model]() { model.cmdPause_Click(); });
    connect(cmdReportToggle, &QPushButton::clicked, this, [&model]() { model.cmdReportToggle_Click(); });
    connect(new QShortcut(QKeySequence(QString::fromLatin1(kReportToggleShortcut)), this), &QShortcut::activated,
        cmdReportToggle, &QAbstractButton::click);
    connect(tmrAnim, &QTimer::timeout, this, [&model]() { model.tmrAnim_Timer(); });
    m_tooltipTimer = std::make_unique<TooltipTimer>(tmrTooltip, m_tooltips.get(), nullptr);
}

void frmMain::setTooltipsFollowPointer(bool following)
{
    m_tooltipTimer->setFollowing(following);
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmMain::Form_Activate()
{
    m_tooltips->RegisterTooltips(this);
    fraReport->Replace(reportLine(QStringLiteral("] Program initialized.")));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    Form_Unload(event);
}

void frmMain::Form_Unload(QCloseEvent* event)
{
    switch (m_model->Form_Unload()) {
    case WindowModel::CloseAnswer::Stay:
        event->ignore();
        return;
    case WindowModel::CloseAnswer::Wait:
        event->ignore();
        stopAndEndOnceUnwound();
        return;
    case WindowModel::CloseAnswer::Close:
        break;
    }
    m_exitRequested = true;
    event->accept();
}

void frmMain::cmdStart_Click()
{
    (void)m_model->cmdStart_Click();
    endIfCloseWaiting();
}

void frmMain::endIfCloseWaiting()
{
    if (!m_model->closeFinishes())
        return;
    m_exitRequested = true;
    close();
    QCoreApplication::exit(0);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblOutput) {
        if (event->type() == QEvent::EnabledChange)
            refreshOutputLink();
        else if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            lblOutput_Click();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == fraComparison && event->type() == QEvent::MouseButtonDblClick) {
        m_model->cmdPairView_Click();
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != m_list[i].cmdAdd)
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            const Qt::KeyboardModifiers keys = static_cast<QMouseEvent*>(event)->modifiers();
            m_model->cmdAdd_MouseDown(
                keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::AltModifier));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The click comes with the release, before the mouse-up: let the button handle the release
            // (and so run the click) first.
            const bool handled = watched->event(event);
            m_model->cmdAdd_MouseUp();
            return handled;
        }
    }
    return QWidget::eventFilter(watched, event);
}
