#include "dialogs/FileChooserDialog.h"

#include "dialogs/FileChooserListModel.h"
#include "dialogs/NativePath.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

std::string shownText(const std::string& native)
{
    return fromNativePath(native).toStdString();
}

QString acceptCaption(ChooserPurpose purpose)
{
    switch (purpose) {
    case ChooserPurpose::Open:
        return QStringLiteral("&Open");
    case ChooserPurpose::Save:
        return QStringLiteral("&Save");
    case ChooserPurpose::Folder:
        return QStringLiteral("&Choose");
    }
    return {};
}

// The first filter's patterns are the ones listed first.
ChooserSetup withFilter(ChooserSetup setup, const QStringList& filters)
{
    if (!filters.isEmpty())
        setup.patterns = patternsOfFilter(filters.front().toStdString());
    return setup;
}

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

FileChooserDialog::FileChooserDialog(QWidget* parent, ChooserSetup setup, const QString& title,
    const QStringList& filters, const std::string& folder, FileChooser::FileSystem fileSystem)
    : QDialog(parent)
    , m_chooser(withFilter(std::move(setup), filters), shownText, std::move(fileSystem))
{
    buildWidgets(title, filters);
    m_chooser.start(folder);
    shown();
}

void FileChooserDialog::buildWidgets(const QString& title, const QStringList& filters)
{
    const ChooserSetup& setup = m_chooser.setup();
    setObjectName(setup.purpose == ChooserPurpose::Open ? QStringLiteral("dlgOpen")
            : setup.purpose == ChooserPurpose::Save     ? QStringLiteral("dlgSave")
                                                        : QStringLiteral("dlgFolder"));
    setWindowTitle(title);
    setSizeGripEnabled(true);

    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("locationEdit"));
    m_location->installEventFilter(this);
    auto* lookIn = new QLabel(QStringLiteral("&Look in:"), this);
    lookIn->setBuddy(m_location);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("upButton"));
    m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_up->setToolTip(QStringLiteral("Up One Level (Backspace)"));
    m_up->setAutoRaise(true);
    connect(m_up, &QToolButton::clicked, this, &FileChooserDialog::goUp);

    m_model = new FileChooserListModel(m_chooser, this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("fileList"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(
        setup.multiSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->header()->setSortIndicator(0, Qt::AscendingOrder);
    connect(m_list->header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        m_model->sort(column, order);
        fitColumns();
    });
    m_list->installEventFilter(this);
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            takeStep(m_chooser.activate(static_cast<std::size_t>(index.row())));
    });
    connect(
        m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileChooserDialog::selectionChanged);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fileNameEdit"));
    auto* nameLabel = new QLabel(
        setup.purpose == ChooserPurpose::Folder ? QStringLiteral("&Folder:") : QStringLiteral("File &name:"), this);
    nameLabel->setBuddy(m_name);

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filterBox"));
    m_filter->addItems(filters);
    connect(m_filter, &QComboBox::activated, this, &FileChooserDialog::filterChosen);
    auto* filterLabel = new QLabel(QStringLiteral("Files of &type:"), this);
    filterLabel->setBuddy(m_filter);
    const bool showsFilter = !filters.isEmpty() && setup.purpose != ChooserPurpose::Folder;
    m_filter->setVisible(showsFilter);
    filterLabel->setVisible(showsFilter);

    m_accept = new QPushButton(acceptCaption(setup.purpose), this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setDefault(true);
    connect(m_accept, &QPushButton::clicked, this, &FileChooserDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &FileChooserDialog::reject);

    // Why the dialog stayed, beside a warning sign, until the next step succeeds.
    m_messageRow = new QWidget(this);
    auto* sign = new QLabel(m_messageRow);
    const int signSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(signSize, signSize));
    sign->setAlignment(Qt::AlignTop);
    m_message = new QLabel(m_messageRow);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* messageLayout = new QHBoxLayout(m_messageRow);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->addWidget(sign);
    messageLayout->addWidget(m_message, 1);
    m_messageRow->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lookIn);
    top->addWidget(m_location, 1);
    top->addWidget(m_up);
    auto* bottom = new QGridLayout;
    bottom->addWidget(nameLabel, 0, 0);
    bottom->addWidget(m_name, 0, 1);
    bottom->addWidget(m_accept, 0, 2);
    bottom->addWidget(filterLabel, 1, 0);
    bottom->addWidget(m_filter, 1, 1);
    bottom->addWidget(cancel, 1, 2);
    bottom->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_messageRow);
    layout->addLayout(bottom);

    // Room for the columns at the font in use, within the screen.
    const QFontMetrics metrics(font());
    QSize size(metrics.averageCharWidth() * 110, metrics.height() * 28);
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    // As in the system's dialogs, a name can be typed at once (over the proposed one); a folder is picked in
    // the list.
    if (setup.purpose == ChooserPurpose::Folder)
        m_list->setFocus();
    else
        m_name->setFocus();
}

void FileChooserDialog::say(const std::string& message)
{
    m_message->setText(QString::fromStdString(message));
    m_messageRow->setVisible(!message.empty());
}

void FileChooserDialog::takeStep(const ChooserStep& step)
{
    switch (step.kind) {
    case ChooserStep::Kind::Stay:
        // Nothing is lost: the folder, the list, the selection and the typed name stay as they were.
        if (!step.message.empty())
            say(step.message);
        return;
    case ChooserStep::Kind::Entered:
        say({});
        shown();
        return;
    case ChooserStep::Kind::AskReplace: {
        QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromStdString(step.message),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        // It names the file: shown as written, never taken for markup.
        box.setTextFormat(Qt::PlainText);
        if (box.exec() == QMessageBox::Yes)
            takeStep(m_chooser.replaceConfirmed());
        return;
    }
    case ChooserStep::Kind::Done:
        m_choice = step;
        QDialog::accept();
        return;
    }
}

void FileChooserDialog::shown()
{
    m_model->reload();
    m_location->setText(QString::fromStdString(m_chooser.shownFolder()));
    m_location->setPlaceholderText(m_chooser.inDrivesView() ? QStringLiteral("Drives") : QString());
    m_up->setEnabled(m_chooser.canGoUp());
    // The proposed name stands again in every folder entered ("<Entire Folder>" picks the folder shown).
    m_name->setText(QString::fromStdString(m_chooser.setup().proposedName));
    m_name->selectAll();
    m_textFromSelection.clear();
    if (m_model->rowCount() > 0)
        m_list->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
    m_list->scrollToTop();
    m_columnWidths = columnWidths();
    fitColumns();
}

void FileChooserDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Wide enough for the longest name where the screen has the room.
    const int needed
        = m_columnWidths[0] + m_columnWidths[1] + m_columnWidths[2] + width() - m_list->viewport()->width() + 4;
    if (needed > width()) {
        int most = needed;
        if (const QScreen* shownOn = screen())
            most = std::min(needed, shownOn->availableGeometry().width() * 9 / 10);
        resize(std::max(width(), most), height());
    }
    fitColumns();
}

void FileChooserDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

std::array<int, 3> FileChooserDialog::columnWidths() const
{
    const QFontMetrics metrics(m_list->font());
    const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) * 2 + 12;
    std::array<int, 3> widths = {metrics.horizontalAdvance(QStringLiteral("Name")) + 24,
        metrics.horizontalAdvance(QStringLiteral("999.9 KiB")) + margin,
        metrics.horizontalAdvance(QStringLiteral("Modified")) + 24};
    // Sizes and times are alike in width: a sample of them is enough; every name is measured.
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        widths[0] = std::max(widths[0], metrics.horizontalAdvance(m_model->text(row, 0)) + margin);
        if (row < 200) {
            for (int column = 1; column < 3; ++column)
                widths[column]
                    = std::max(widths[column], metrics.horizontalAdvance(m_model->text(row, column)) + margin);
        }
    }
    widths[0] += m_list->iconSize().width() > 0 ? m_list->iconSize().width() : metrics.height() + 4;
    return widths;
}

void FileChooserDialog::fitColumns()
{
    // Every name whole (dump names differ at their ends): Name fits the longest and takes the room left, the
    // list scrolls sideways when the dialog is narrower; Size and Modified fit theirs.
    const std::array<int, 3>& widths = m_columnWidths;
    QHeaderView* header = m_list->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(0, std::max(widths[0], m_list->viewport()->width() - widths[1] - widths[2]));
    header->resizeSection(1, widths[1]);
    header->resizeSection(2, widths[2]);
}

std::vector<std::size_t> FileChooserDialog::selectedRows() const
{
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    return rows;
}

void FileChooserDialog::selectionChanged()
{
    const std::vector<std::size_t> rows = selectedRows();
    if (rows.empty())
        return;
    m_textFromSelection = QString::fromStdString(m_chooser.textFor(rows));
    m_name->setText(m_textFromSelection);
}

void FileChooserDialog::goUp()
{
    takeStep(m_chooser.up());
}

void FileChooserDialog::activateCurrent()
{
    const std::vector<std::size_t> rows = selectedRows();
    if (rows.size() == 1 && m_chooser.rows()[rows.front()].isFolder)
        takeStep(m_chooser.activate(rows.front()));
    else
        accept();
}

void FileChooserDialog::filterChosen(int index)
{
    m_chooser.setPatterns(patternsOfFilter(m_filter->itemText(index).toStdString()));
    takeStep(m_chooser.refresh());
}

void FileChooserDialog::accept()
{
    const QString typed = m_name->text();
    const bool fromSelection = !m_textFromSelection.isEmpty() && typed == m_textFromSelection;
    // A name typed as shown reaches its row's bytes through the rules, whatever the display made of them.
    takeStep(m_chooser.accept(toNativePath(typed), fromSelection ? selectedRows() : std::vector<std::size_t>{}));
}

bool FileChooserDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_location && isEnter(key)) {
        takeStep(m_chooser.goTo(toNativePath(m_location->text())));
        return true;
    }
    if (watched == m_list) {
        if (isEnter(key)) {
            activateCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Backspace || (key->key() == Qt::Key_Up && key->modifiers() == Qt::AltModifier)) {
            goUp();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
