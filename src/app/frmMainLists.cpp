// The lists: adding, removing, clearing, the trees' selection and the preview.
#include "app/frmMain.h"

#include "app/PictureBoxes.h"
#include "app/ReportPane.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/TextureTreeModel.h"
#include "app/TooltipController.h"
#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"
#include "lists/TextureList.h"
#include "matching/MatchRun.h"
#include "matching/ReportLine.h"
#include "matching/TextureAdder.h"
#include "matching/modCompareImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTreeView>

#include <future>

// What an addition shows, on the window: status panel, counter, the list's progress bar, and pending events
// let through at most every few milliseconds so that long additions stay quick and the window responsive.
struct WindowAddFeedback final : TextureAdderFeedback
{
    static constexpr qint64 kEventIntervalMs = 15;

    WindowAddFeedback(frmMain& window, int index)
        : m_window(window)
        , m_index(index)
    { }
    void note(AddNote note, const std::string&) override
    {
        const std::string_view text = addNoteText(note);
        // Notes say why a pick adds nothing; the last one is shown again once the pick is done.
        m_failure = QStringLiteral("Status: ") + QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
            + QLatin1Char('.');
        m_window.setStatusText(m_failure);
    }
    void textureAdded(int32_t entryCount) override
    {
        m_window.m_list[m_index].lblCount->setText(QString::number(entryCount) + QStringLiteral(" Items"));
        letEventsRun();
    }
    void addProgressMaximum(int items) override
    {
        StateProgressBar* bar = m_window.m_list[m_index].prgTextures;
        bar->setMaximum(static_cast<int>(std::min<qint64>(INT32_MAX, qint64{bar->maximum()} + items)));
    }
    void advanceProgress() override
    {
        StateProgressBar* bar = m_window.m_list[m_index].prgTextures;
        bar->setValue(bar->value() + 1);
    }
    bool shouldStop() override { return m_window.m_closeWaiting; }
    std::optional<FolderListing> listing(const std::string& folder, bool subfolders) override
    {
        // A folder of many thousand files takes longer to list than the window may stand still.
        const auto list = [&folder, subfolders] { return listFolderForAdding(folder, subfolders, 0); };
        std::future<std::optional<FolderListing>> done;
        try {
            done = std::async(std::launch::async, list);
        } catch (...) {
            // No thread to be had: list here and now.
            try {
                return list();
            } catch (...) {
                return std::nullopt;
            }
        }
        while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            letEventsRun();
        try {
            return done.get();
        } catch (...) {
            // A listing that failed (out of memory) lists nothing; the addition goes on.
            return std::nullopt;
        }
    }

    void letEventsRun()
    {
        if (m_window.m_eventsClock.elapsed() < kEventIntervalMs)
            return;
        QCoreApplication::processEvents();
        m_window.m_eventsClock.restart();
    }

    frmMain& m_window;
    int m_index;
    QString m_failure;
};

namespace {

const std::string kDir = "DIR";

// A texture entry, the kind that a removal may select.
bool qualifies(const TextureEntry* entry)
{
    return entry && entry->Tag() != kDir && !entry->Text().empty();
}

// The names of a multiple selection, in the dialog's order.
std::vector<std::string> splitAtNul(const std::string& joined)
{
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t nul = joined.find('\0', start);
        names.push_back(joined.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos)
            return names;
        start = nul + 1;
    }
}

// Selects (and so previews) the first texture entry of the list, if it has one.
void selectFirstTexture(TextureList& list)
{
    for (int32_t p = 1; p <= list.EntryCount(); ++p) {
        TextureEntry* entry = list.EntryAt(p);
        if (entry->Tag() != kDir) {
            entry->setSelected(true);
            return;
        }
    }
}

// At most 27 characters, or the first 27 and an ellipsis.
QString shortTitle(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() < 28)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), 27) + QChar(0x2026);
}

} // namespace

void frmMain::cmdAdd_MouseDown(int, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers relevant = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (relevant == Qt::ShiftModifier)
        SearchSubfolders = true;
}

void frmMain::cmdAdd_MouseUp(int)
{
    SearchSubfolders = false;
}

void frmMain::cmdAdd_Click(int Index)
{
    const std::string chosen
        = Dialogs->ShowOpen(this, QStringLiteral("Texture Files (*.png)") + QChar(0) + QStringLiteral("*.png"),
            QStringLiteral("Select Texture Files or Folder"), clsInterface_CommonDialogs::kEntireFolder, true, true);
    if (chosen.empty())
        return;
    const std::string folder = Dialogs->Folder();
    std::vector<AddItem> items;
    const bool names = chosen != clsInterface_CommonDialogs::kEntireFolder.toStdString();
    if (names) {
        for (std::string& name : splitAtNul(chosen))
            items.push_back({folder, std::move(name)});
    } else {
        items.push_back({folder, std::string()});
    }
    addTextures(Index, items, names, SearchSubfolders);
}

void frmMain::addTextures(int Index, const std::vector<AddItem>& items, bool selectionOfNames, bool subfolders)
{
    ListControls& c = m_list[Index];
    TextureList& list = *m_lists[Index];
    const int32_t countBefore = list.EntryCount();
    list.setEnabled(false);
    c.fraTextures->setEnabled(false);
    setStatusText(QStringLiteral("Status: Adding Textures..."));
    c.prgTextures->setValue(0);
    c.prgTextures->show();
    prgStatus->setState(StateProgressBar::State::Indeterminate);
    // Outside a run the bar is hidden; it shows its busy state for the time of the addition.
    const bool showBusy = prgStatus->isHidden();
    prgStatus->setVisible(true);

    // The mode is taken once: a nested click elsewhere cannot switch it in the middle of this addition.
    WindowAddFeedback feedback(*this, Index);
    TextureAdder adder(list, subfolders, feedback);
    ++m_addingDepth;
    if (selectionOfNames)
        c.prgTextures->setValue(static_cast<int>(items.size()));
    for (const AddItem& item : items)
        adder.AddTexturesFromPath(item.folder, item.name, 0);
    --m_addingDepth;

    list.setEnabled(true);
    c.fraTextures->setEnabled(true);
    c.prgTextures->hide();
    SearchSubfolders = false;
    RefreshReadyState();
    // A pick that added nothing says why until the status changes again.
    if (list.EntryCount() == countBefore && !feedback.m_failure.isEmpty())
        setStatusText(feedback.m_failure);
    selectFirstTexture(list);
    prgStatus->setState(StateProgressBar::State::None);
    if (showBusy)
        prgStatus->hide();
    list.setTooltipText(std::string(kStylingGuidelines));
    endIfCloseWaiting();
}

void frmMain::cmdRemove_Click(int Index)
{
    TextureList& list = *m_lists[Index];
    if (list.EntryCount() == 0 || !list.SelectedEntry())
        return;
    TextureEntry* selected = list.SelectedEntry();
    const int32_t p = selected->Index();
    list.RemoveEntry(selected);
    list.RemoveEmptyFolders();
    const int32_t count = list.EntryCount();
    m_list[Index].lblCount->setText(QString::number(count) + QStringLiteral(" Files"));
    if (count > 0) {
        TextureEntry* taken = p <= count ? list.EntryAt(p) : nullptr;
        if (qualifies(taken)) {
            taken->setSelected(true);
            return;
        }
        const int32_t q = taken ? taken->Index() : p;
        if (q >= 2) {
            TextureEntry* before = list.EntryAt(q - 1);
            if (qualifies(before)) {
                before->setSelected(true);
                return;
            }
        }
    } else {
        list.setTooltipText(std::string());
    }
    // The view may have moved its highlight to a neighbour that the list did not select.
    syncViewSelection(Index, QModelIndex());
    ClearPreview(Index);
    // The placeholder stood for an entry that is gone.
    m_list[Index].imgNotFound->hide();
    RefreshReadyState();
}

void frmMain::cmdClear_Click(int Index)
{
    TextureList& list = *m_lists[Index];
    list.Clear();
    m_list[Index].lblCount->setText(QStringLiteral("0 Files"));
    list.setTooltipText(std::string());
    ClearPreview(Index);
    m_list[Index].imgNotFound->hide();
    RefreshReadyState();
}

void frmMain::tvwTextures_NodeClick(int Index, TextureEntry* Node)
{
    if (m_run->state().RunActive || !Node)
        return;
    if (Node->Tag() == kDir || Node->Text().empty())
        return;
    // The thumbnail brings the texture into the side's comparison surface.
    if (LoadTextureFile(Index, *Node, true)) {
        m_list[Index].imgNotFound->hide();
        CompareLoadedTextures();
    } else {
        ClearPreview(Index);
        m_list[Index].imgNotFound->show();
        // A verdict that stands is about a texture that is gone from view; the guidance stays.
        const QString shown = lblMatch->text();
        for (const bool matched : {true, false}) {
            const std::string_view caption = verdictFor(matched).caption;
            if (shown == QLatin1String(caption.data(), static_cast<qsizetype>(caption.size())))
                setMatchLabel(QString(), kButtonTextColour);
        }
        appendReport(QStringLiteral("\r\n") + QString::fromStdString(CantOpenLine(Node->Tag())));
    }
}

bool frmMain::LoadTextureFile(int ListIndex, TextureEntry& Entry, bool ShowThumbnail)
{
    const int result = TextureDecoder.LoadPNGFile(Entry.Tag());
    if (result != 0) {
        appendReport(reportLine(QString::fromStdString(LoadErrorMessage(Entry.Text()))));
        return false;
    }
    if (ShowThumbnail)
        showThumbnail(ListIndex, TextureDecoder, QString::fromUtf8(Entry.Text()));
    return true;
}

void frmMain::showThumbnail(int listIndex, const cPNG& texture, const QString& entryText)
{
    ListControls& c = m_list[listIndex == 0 ? 0 : 1];
    c.picThumbnail->drawTexture(texture);
    c.lblImgSize->setText(QString::number(texture.Width()) + QLatin1Char('x') + QString::number(texture.Height()));
    c.lblImgTitle->setText(shortTitle(entryText));
    c.lblImgTitle->setToolTip(entryText);
    // A side's verdict compares what its thumbnail shows, also when the run drew the thumbnail.
    picCompare.ShowInCompareBox(listIndex, texture);
    picCompare.setTag(listIndex, "OK");
    refreshPairViewButton();
}

void frmMain::ClearPreview(int ListIndex)
{
    ListControls& c = m_list[ListIndex == 0 ? 0 : 1];
    c.picThumbnail->clearDrawing();
    c.lblImgSize->clear();
    c.lblImgTitle->clear();
    // Nothing shown, nothing to compare: a later verdict must not use a texture that is out of view.
    picCompare.setTag(ListIndex, std::string());
    refreshPairViewButton();
}

void frmMain::CompareLoadedTextures()
{
    const auto verdict
        = ::CompareLoadedTextures(picCompare.surface(0), picCompare.tag(0), picCompare.surface(1), picCompare.tag(1),
            sldTolerance->value(), chkIgnoreStretch->isChecked(), []() { QCoreApplication::processEvents(); });
    if (verdict)
        setMatchLabel(QString::fromLatin1(verdict->caption.data(), static_cast<qsizetype>(verdict->caption.size())),
            verdict->colour);
}

void frmMain::syncViewSelection(int index, const QModelIndex& selected)
{
    QTreeView* tree = m_list[index].tvwTextures;
    m_syncingSelection = true;
    if (selected.isValid()) {
        tree->selectionModel()->setCurrentIndex(selected, QItemSelectionModel::ClearAndSelect);
        tree->scrollTo(selected);
    } else {
        tree->selectionModel()->clear();
    }
    m_syncingSelection = false;
}

void frmMain::viewCurrentChanged(int index, const QModelIndex& current)
{
    if (m_syncingSelection || m_list[index].model->changing())
        return;
    TextureEntry* entry = TextureTreeModel::entryAt(current);
    // A press that changed the selection raises the node click now; its click signal must not raise it again.
    m_pressedCurrent[index] = QApplication::mouseButtons() != Qt::NoButton ? QModelIndex(current) : QModelIndex();
    if (entry)
        entry->setSelected(true);
}

void frmMain::viewClicked(int index, const QModelIndex& clicked)
{
    if (m_pressedCurrent[index].isValid() && m_pressedCurrent[index] == clicked) {
        m_pressedCurrent[index] = QModelIndex();
        return;
    }
    m_pressedCurrent[index] = QModelIndex();
    // A click on the entry that is already selected raises the node click again.
    if (TextureEntry* entry = TextureTreeModel::entryAt(clicked))
        entry->setSelected(true);
}

void frmMain::listPropertiesChanged(int index)
{
    m_list[index].tvwTextures->setEnabled(m_lists[index]->enabled());
    refreshTreeTooltip(index);
}

void frmMain::refreshTreeTooltip(int index)
{
    // The row under the mouse shows its whole path (the list cuts long names), above the list's own text.
    const TextureEntry* hovered = TextureTreeModel::entryAt(m_hoveredRow[index]);
    const QString path = hovered && !hovered->isFolder() ? fromNativePath(hovered->Tag()) : QString();
    const QString legend = QString::fromUtf8(m_lists[index]->tooltipText());
    QString text = path;
    if (!path.isEmpty() && !legend.isEmpty())
        text += QStringLiteral("||");
    text += legend;
    m_tooltips->setToolTipText(m_list[index].tvwTextures, text);
}
