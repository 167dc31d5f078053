// The open dialog of the Add buttons and the trees' selection.
#include "app/frmMain.h"

#include "app/TextureTreeModel.h"
#include "app/TooltipController.h"
#include "dialogs/NativePath.h"
#include "dialogs/clsInterface_CommonDialogs.h"
#include "lists/TextureList.h"
#include "window/CommonDialogRules.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>

void frmMain::cmdAdd_Click(int Index)
{
    const std::string chosen
        = Dialogs->ShowOpen(this, QStringLiteral("Texture Files (*.png)") + QChar(0) + QStringLiteral("*.png"),
            QStringLiteral("Select Texture Files or Folder"), clsInterface_CommonDialogs::kEntireFolder, true, true);
    if (chosen.empty())
        return;
    const bool names = !choseEntireFolder(chosen);
    m_model->cmdAdd_Chosen(Index, Dialogs->Folder(), names ? splitNames(chosen) : std::vector<std::string>());
    endIfCloseWaiting();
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
    m_list[index].tvwTextures->setEnabled(m_model->textureList(index).enabled());
    refreshTreeTooltip(index);
}

void frmMain::refreshTreeTooltip(int index)
{
    // The row under the mouse shows its whole path (the list cuts long names), above the list's own text.
    const TextureEntry* hovered = TextureTreeModel::entryAt(m_hoveredRow[index]);
    const QString path = hovered && !hovered->isFolder() ? fromNativePath(hovered->Tag()) : QString();
    const QString legend = QString::fromUtf8(m_model->textureList(index).tooltipText());
    QString text = path;
    if (!path.isEmpty() && !legend.isEmpty())
        text += QStringLiteral("||");
    text += legend;
    m_tooltips->setToolTipText(m_list[index].tvwTextures, text);
}
