#include "app/frmMain.h"

#include "app/PairView.h"
#include "app/PictureBoxes.h"
#include "app/Pictures.h"
#include "app/ReportPane.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/TextureTreeModel.h"
#include "app/TextureTreeView.h"
#include "app/TooltipController.h"
#include "app/WindowRunHost.h"
#include "dialogs/QtDialogBackend.h"
#include "dialogs/clsInterface_CommonDialogs.h"
#include "lists/TextureList.h"
#include "matching/MatchRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTreeView>

namespace {

const QString kCaption = QStringLiteral("Quillon - 1.3  Rev. 37 (Alpha)");
const QString kStartTag = QStringLiteral("Start Matching Textures! *fingers crossed*");

QFont windowFont()
{
    QFont font = QFontDatabase::families().contains(QStringLiteral("Tahoma"))
        ? QFont(QStringLiteral("Tahoma"))
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25);
    return font;
}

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
    return *m_lists[index == 0 ? 0 : 1];
}

const QString& frmMain::reportText() const
{
    return fraReport->text();
}

const RunState& frmMain::runState() const
{
    return m_run->state();
}

void frmMain::setRunClock(Clock* clock)
{
    m_host->setClock(clock);
    // The fast loop lets events through by real time, which a test clock does not follow: let them through
    // at every point instead, so that what a test does at an event point happens at a known place.
    FastRunOptions fast;
    fast.eventInterval = std::chrono::milliseconds(0);
    m_run->useFastRun(fast);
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

QString frmMain::withAccessKey(const QString& caption)
{
    // Alt+S starts and stops, Alt+P pauses, Alt+R resumes (the list buttons that share R are disabled then).
    static const QHash<QString, QString> marked{{QStringLiteral("Start"), QStringLiteral("&Start")},
        {QStringLiteral("Stop"), QStringLiteral("&Stop")}, {QStringLiteral("Pause"), QStringLiteral("&Pause")},
        {QStringLiteral("Resume"), QStringLiteral("&Resume")}};
    return marked.value(caption, caption);
}

void frmMain::Form_Load()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setFont(windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    setWindowIcon(Pictures::windowIcon());

    m_lists[0] = std::make_unique<TextureList>(0);
    m_lists[1] = std::make_unique<TextureList>(1);
    buildList(0);
    buildList(1);
    buildComparison();
    buildSettings();
    buildStatusBar();

    m_host = std::make_unique<WindowRunHost>(*this);
    m_run = std::make_unique<MatchRun>(*m_host, *m_lists[0], *m_lists[1], TextureDecoder);
    m_run->useFastRun({});
    m_tooltips = std::make_unique<TooltipController>();

    tmrAnim = named(new QTimer(this), QStringLiteral("tmrAnim"));
    tmrAnim->setInterval(60);
    tmrTooltip = named(new QTimer(this), QStringLiteral("tmrTooltip"));
    tmrTooltip->setInterval(10);
    tmrTooltip->start();

    DisableHorizontalScroll(m_list[0].tvwTextures);
    DisableHorizontalScroll(m_list[1].tvwTextures);
    wireHandlers();
    refreshOutputLink();
    m_eventsClock.start();
}

void frmMain::buildList(int i)
{
    ListControls& c = m_list[i];
    const int left = i == 0 ? 4 : 682;
    c.fraTextures
        = named(new QGroupBox(i == 0 ? QStringLiteral("Source Textures") : QStringLiteral("Match Textures"), this),
            indexed("fraTextures", i));
    c.fraTextures->setGeometry(left, 2, 226, 475);

    // The tree stands over the frame but is not inside it, so disabling the frame leaves it usable.
    c.tvwTextures = named(new TextureTreeView(this), indexed("tvwTextures", i));
    c.tvwTextures->setGeometry(left + 8, 20, 210, 390);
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
    c.model = new TextureTreeModel(*m_lists[i]);
    c.model->setBaseFont(font());
    c.tvwTextures->setModel(c.model);
    static_cast<TextureTreeView*>(c.tvwTextures)->setDropsAllowed([this, i]() { return listChangeable(i); });

    c.lblCount = named(new QLabel(QStringLiteral("0 Items"), c.fraTextures), indexed("lblCount", i));
    c.lblCount->setGeometry(8, 412, 100, 18);
    c.prgTextures = named(new StateProgressBar(c.fraTextures), indexed("prgTextures", i));
    c.prgTextures->setGeometry(112, 414, 106, 14);
    c.prgTextures->hide();

    // Access keys: Alt+A, R, C on the Source list, Alt+D, E, L on the Match list.
    c.cmdAdd = named(
        new QPushButton(i == 0 ? QStringLiteral("&Add") : QStringLiteral("A&dd"), c.fraTextures), indexed("cmdAdd", i));
    c.cmdRemove = named(new QPushButton(i == 0 ? QStringLiteral("&Remove") : QStringLiteral("R&emove"), c.fraTextures),
        indexed("cmdRemove", i));
    c.cmdClear = named(new QPushButton(i == 0 ? QStringLiteral("&Clear") : QStringLiteral("C&lear"), c.fraTextures),
        indexed("cmdClear", i));
    c.cmdAdd->setGeometry(8, 436, 68, 27);
    c.cmdRemove->setGeometry(79, 436, 68, 27);
    c.cmdClear->setGeometry(150, 436, 68, 27);
    const QString which = i == 0 ? QStringLiteral("Source") : QStringLiteral("Match");
    c.cmdAdd->setToolTip(i == 0
            ? QStringLiteral("Add texture files or folders to the Source list.|These are the textures you wish to "
                             "operate on.|Shift+Click to search subfolders.")
            : QStringLiteral("Add texture files or folders to the Match list.|These are the textures that will be "
                             "matched against.|Shift+Click to search subfolders."));
    c.cmdRemove->setToolTip(
        QStringLiteral("Remove the selected texture file or folder from the ") + which + QStringLiteral(" list."));
    c.cmdClear->setToolTip(QStringLiteral("Clear the ") + which + QStringLiteral(" list."));
    c.cmdAdd->installEventFilter(this);
}

void frmMain::buildComparison()
{
    fraComparison = named(new QGroupBox(QStringLiteral("Comparison"), this), QStringLiteral("fraComparison"));
    fraComparison->setGeometry(234, 2, 444, 268);
    const QImage background = Pictures::thumbnailBackground();
    const QPixmap placeholder = Pictures::placeholderPicture();
    for (int i = 0; i < 2; ++i) {
        ListControls& c = m_list[i];
        const int left = i == 0 ? 22 : 228;
        c.picThumbnail = named(new ThumbnailBox(background, fraComparison), indexed("picThumbnail", i));
        c.picThumbnail->move(left, 20);
        c.imgNotFound = named(new QLabel(fraComparison), indexed("imgNotFound", i));
        // Both placeholders start with the one picture.
        c.imgNotFound->setPixmap(placeholder);
        c.imgNotFound->setGeometry(left + 65, 85, 64, 64);
        c.imgNotFound->hide();
        c.lblImgTitle = named(new TitleLabel(fraComparison), indexed("lblImgTitle", i));
        c.lblImgTitle->setGeometry(left - 6, 216, 206, 15);
        c.lblImgTitle->setAlignment(Qt::AlignCenter);
        c.lblImgSize = named(new QLabel(fraComparison), indexed("lblImgSize", i));
        c.lblImgSize->setGeometry(left - 6, 231, 206, 15);
        c.lblImgSize->setAlignment(Qt::AlignCenter);
    }
    lblMatch = named(new QLabel(QStringLiteral("Add Textures to Compare"), fraComparison), QStringLiteral("lblMatch"));
    QFont big = font();
    big.setPointSizeF(11.25);
    big.setBold(true);
    lblMatch->setFont(big);
    lblMatch->setAlignment(Qt::AlignCenter);
    lblMatch->setGeometry(8, 246, 428, 20);
    imgTurbo = named(new QLabel(fraComparison), QStringLiteral("imgTurbo"));
    imgTurbo->setPixmap(Pictures::turboPicture());
    imgTurbo->setGeometry(190, 85, 64, 64);
    imgTurbo->hide();

    fraReport = new ReportPane(this);
    fraReport->setGeometry(fraComparison->geometry());
    fraReport->setAutoFillBackground(true); // it covers the comparison frame
    fraReport->hide();

    cmdReportToggle = named(new QPushButton(QStringLiteral("R"), this), QStringLiteral("cmdReportToggle"));
    cmdReportToggle->setGeometry(650, 1, 24, 18);
    cmdReportToggle->setToolTip(QStringLiteral("Toggle Report View"));

    cmdPairView = named(new QPushButton(QStringLiteral("Pair &View"), this), QStringLiteral("cmdPairView"));
    cmdPairView->setGeometry(570, 1, 76, 18);
    cmdPairView->setToolTip(QStringLiteral("Show the two previewed textures side by side, with where and how much "
                                           "they differ.|Double-clicking the comparison box does the same."));
    cmdPairView->setEnabled(false);
    fraComparison->installEventFilter(this);

    picGIF = named(new AnimationBox(Pictures::animationStrip(), this), QStringLiteral("picGIF"));
    picGIF->move(450, 444);
    picGIF->hide();
}

void frmMain::buildSettings()
{
    fraSettings = named(new QGroupBox(QStringLiteral("Settings"), this), QStringLiteral("fraSettings"));
    fraSettings->setGeometry(234, 274, 444, 203);

    const std::array<QString, 4> captions{
        QStringLiteral("Report"), QStringLiteral("Convert"), QStringLiteral("Copy"), QStringLiteral("Delete")};
    const std::array<QString, 4> tips{
        QStringLiteral("Generate a report detailing the textures that are successfully matched, as well as any "
                       "errors during the process.|The report is also generated for all other operations.|Use the R "
                       "button to toggle Report View."),
        QStringLiteral("Convert successfully matched textures.|If the Multiple Matches option is not enabled, only "
                       "the first matching texture will be converted.|If an output folder is set, the textures will "
                       "be first copied then converted in the destination.|An output folder must be set in order to "
                       "convert textures with multiple matches, or only the first match will be converted."),
        QStringLiteral("Copy successful matches to the specified output folder."),
        QStringLiteral("Delete successful matches, leaving only unsuccessfully matched textures.")};
    for (int i = 0; i < 4; ++i) {
        optOperation[i] = named(new QRadioButton(captions[i], fraSettings), indexed("optOperation", i));
        optOperation[i]->setGeometry(12, 22 + 24 * i, 80, 20);
        optOperation[i]->setToolTip(tips[i]);
    }
    optOperation[0]->setChecked(true);

    chkApplyMirror
        = named(new QCheckBox(QStringLiteral("Apply to Mirror:"), fraSettings), QStringLiteral("chkApplyMirror"));
    chkApplyMirror->setGeometry(100, 22, 114, 20);
    chkApplyMirror->setToolTip(QStringLiteral(
        "Apply the selected operation not on the original source files, but on a separate folder with the exact "
        "same layout.|Use this option to apply the operations in your own HD texture set rather than the original "
        "textures."));
    txtMirror = named(new QLineEdit(fraSettings), QStringLiteral("txtMirror"));
    txtMirror->setGeometry(216, 21, 184, 22);
    txtMirror->setEnabled(false);
    cmdBrowseMirror = named(new QPushButton(QStringLiteral("..."), fraSettings), QStringLiteral("cmdBrowseMirror"));
    cmdBrowseMirror->setGeometry(404, 21, 28, 22);
    cmdBrowseMirror->setEnabled(false);
    cmdBrowseMirror->setToolTip(QStringLiteral("Browse for Mirror Folder"));

    // A link label with a tooltip of its own; it opens the output folder when one is set (refreshOutputLink).
    lblOutput = named(new QLabel(QStringLiteral("Output Folder:"), fraSettings), QStringLiteral("lblOutput"));
    lblOutput->setProperty("linkLabel", true);
    lblOutput->setGeometry(119, 49, 95, 18);
    lblOutput->installEventFilter(this);
    lblOutput->setToolTip(QStringLiteral(
        "Output folder where successfully matched textures will be copied to, if the Copy operation is "
        "selected.|May also be optionally set for the Rename operation, whereupon files will first be copied to it "
        "with the converted name."));
    lblOutput->setEnabled(false);
    txtOutput = named(new QLineEdit(fraSettings), QStringLiteral("txtOutput"));
    txtOutput->setGeometry(216, 47, 184, 22);
    txtOutput->setEnabled(false);
    lblOutput->setBuddy(txtOutput);
    cmdBrowseOutput = named(new QPushButton(QStringLiteral("..."), fraSettings), QStringLiteral("cmdBrowseOutput"));
    cmdBrowseOutput->setGeometry(404, 47, 28, 22);
    cmdBrowseOutput->setEnabled(false);
    cmdBrowseOutput->setToolTip(QStringLiteral("Browse for Output Folder..."));

    chkMultipleTextures = named(new QCheckBox(QStringLiteral("Multiple Matches per Texture"), fraSettings),
        QStringLiteral("chkMultipleTextures"));
    chkMultipleTextures->setGeometry(100, 78, 300, 20);
    chkMultipleTextures->setToolTip(QStringLiteral(
        "Check this if you wish to allow a single Source texture to be potentially matched against multiple "
        "textures on the Match list."));
    chkIgnoreStretch
        = named(new QCheckBox(QStringLiteral("Ignore Stretching"), fraSettings), QStringLiteral("chkIgnoreStretch"));
    chkIgnoreStretch->setGeometry(100, 102, 300, 20);
    chkIgnoreStretch->setChecked(true);
    chkIgnoreStretch->setToolTip(QStringLiteral(
        "Dumped textures sometimes extend beyond the height of the original textures.|This option instructs the "
        "program to ignore the bottom 25% of the image.|Textures will be considered identical if the other 75% of "
        "the image matches successfully.|The program will also attempt to automatically resize the output if the "
        "Convert operation is selected."));

    lblTolerance = named(new QLabel(QStringLiteral("Tolerance:"), fraSettings), QStringLiteral("lblTolerance"));
    lblTolerance->setGeometry(12, 132, 70, 18);
    sldTolerance = named(new QSlider(Qt::Horizontal, fraSettings), QStringLiteral("sldTolerance"));
    sldTolerance->setGeometry(84, 126, 348, 30);
    sldTolerance->setRange(0, 128);
    sldTolerance->setValue(8);
    sldTolerance->setTickInterval(8);
    sldTolerance->setTickPosition(QSlider::TicksBelow);
    sldTolerance->setPageStep(8);
    sldTolerance->setSingleStep(1);
    sldTolerance->setToolTip(QStringLiteral(
        "The higher this value, the more visually dissimilar textures will be considered identical.|Try raising "
        "this value if you're not getting matches you're certain are valid."));

    // Along the frame's lower edge, on the window itself: Turbo Mode stays usable while the frame is disabled.
    chkTurboMode = named(new QCheckBox(QStringLiteral("Turbo Mode"), this), QStringLiteral("chkTurboMode"));
    chkTurboMode->setGeometry(246, 444, 120, 24);
    chkTurboMode->setToolTip(
        QStringLiteral("Skip the visual comparisons and delays, and perform the operation as fast as possible."));
    cmdPause = named(new QPushButton(withAccessKey(QStringLiteral("Pause")), this), QStringLiteral("cmdPause"));
    cmdPause->setGeometry(482, 441, 92, 29);
    cmdPause->setEnabled(false);
    cmdPause->setToolTip(QStringLiteral("Pause the operation."));
    cmdStart = named(new QPushButton(withAccessKey(QStringLiteral("Start")), this), QStringLiteral("cmdStart"));
    cmdStart->setGeometry(578, 441, 92, 29);
    cmdStart->setEnabled(false);
    cmdStart->setProperty("Tag", kStartTag);
    cmdStart->setToolTip(kStartTag);
}

void frmMain::buildStatusBar()
{
    staStatus = new StatusPanels(this);
    staStatus->setGeometry(0, kClientHeight - StatusPanels::kHeight, kClientWidth, StatusPanels::kHeight);
    prgStatus = staStatus->progressBar();
}

void frmMain::endOnRequest()
{
    // As a close answered Yes: nothing is asked, a run or an addition stops, and the program ends.
    const RunState& state = m_run->state();
    if (!state.RunInProgress && m_addingDepth == 0) {
        m_exitRequested = true;
        close();
        QCoreApplication::exit(0);
        return;
    }
    stopAndEndOnceUnwound();
}

void frmMain::stopAndEndOnceUnwound()
{
    m_closeWaiting = true;
    hide();
    m_run->requestStop();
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
    for (int i = 0; i < 2; ++i) {
        ListControls& c = m_list[i];
        connect(c.cmdAdd, &QPushButton::clicked, this, [this, i]() { cmdAdd_Click(i); });
        connect(c.cmdRemove, &QPushButton::clicked, this, [this, i]() { cmdRemove_Click(i); });
        connect(c.cmdClear, &QPushButton::clicked, this, [this, i]() { cmdClear_Click(i); });
        connect(c.model, &TextureTreeModel::nodeClickedInList, this, &frmMain::tvwTextures_NodeClick);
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
        connect(tree, &TextureTreeView::deleteRequested, this, [this, i]() { tvwTextures_DeleteKey(i); });
        connect(tree, &QWidget::customContextMenuRequested, this,
            [this, i](const QPoint& at) { tvwTextures_ContextMenu(i, at); });
        connect(tree, &TextureTreeView::hoveredRowChanged, this,
            [this, i](const QModelIndex& row) { tvwTextures_HoveredRow(i, row); });
        connect(c.model, &QAbstractItemModel::dataChanged, this,
            [this, i](const QModelIndex& changed) { followCurrentSource(i, changed); });
    }
    for (int i = 0; i < 4; ++i)
        connect(optOperation[i], &QRadioButton::clicked, this, [this, i]() { optOperation_Click(i); });
    connect(chkApplyMirror, &QCheckBox::clicked, this, &frmMain::chkApplyMirror_Click);
    connect(chkMultipleTextures, &QCheckBox::clicked, this, &frmMain::chkMultipleTextures_Click);
    connect(chkIgnoreStretch, &QCheckBox::clicked, this, &frmMain::chkIgnoreStretch_Click);
    connect(chkTurboMode, &QCheckBox::clicked, this, &frmMain::chkTurboMode_Click);
    connect(sldTolerance, &QSlider::valueChanged, this, &frmMain::sldTolerance_Change);
    connect(cmdBrowseMirror, &QPushButton::clicked, this, &frmMain::cmdBrowseMirror_Click);
    connect(cmdBrowseOutput, &QPushButton::clicked, this, &frmMain::cmdBrowseOutput_Click);
    connect(txtMirror, &QLineEdit::textEdited, this, [this]() { m_mirrorNative.clear(); });
    connect(txtOutput, &QLineEdit::textEdited, this, [this]() { m_outputNative.clear(); });
    connect(txtOutput, &QLineEdit::textChanged, this, &frmMain::refreshOutputLink);
    connect(fraReport, &ReportPane::saveRequested, this, &frmMain::fraReport_SaveRequested);
    connect(cmdPairView, &QPushButton::clicked, this, &frmMain::cmdPairView_Click);
    connect(cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);
    connect(cmdPause, &QPushButton::clicked, this, &frmMain::cmdPause_Click);
    connect(cmdReportToggle, &QPushButton::clicked, this, &frmMain::cmdReportToggle_Click);
    connect(tmrAnim, &QTimer::timeout, this, &frmMain::tmrAnim_Timer);
    connect(tmrTooltip, &QTimer::timeout, this, &frmMain::tmrTooltip_Timer);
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
    const RunState& state = m_run->state();
    if (state.RunActive) {
        const PromptAnswer answer
            = ask(QStringLiteral("An operation is currently in progress.\r\n\r\nAre you sure you wish to exit?"),
                QStringLiteral("Confirm exit?"), PromptIcon::Question, PromptButtons::YesNo);
        if (answer != PromptAnswer::Yes) {
            event->ignore();
            return;
        }
    }
    if (state.RunInProgress || m_addingDepth > 0) {
        // The run or the addition is on the stack below this handler: stop it, and end once it has unwound.
        event->ignore();
        stopAndEndOnceUnwound();
        return;
    }
    m_exitRequested = true;
    event->accept();
}

void frmMain::endIfCloseWaiting()
{
    if (!m_closeWaiting || m_addingDepth > 0 || m_run->state().RunInProgress)
        return;
    m_closeWaiting = false;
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
        cmdPairView_Click();
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != m_list[i].cmdAdd)
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            cmdAdd_MouseDown(i, static_cast<QMouseEvent*>(event)->modifiers());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The click comes with the release, before the mouse-up: let the button handle the release
            // (and so run the click) first.
            const bool handled = watched->event(event);
            cmdAdd_MouseUp(i);
            return handled;
        }
    }
    return QWidget::eventFilter(watched, event);
}
