#include "dialogs/Prompter.h"

#include <QMessageBox>

PromptAnswer QtPrompter::ask(
    QWidget* owner, const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case PromptIcon::Question:
        boxIcon = QMessageBox::Question;
        break;
    case PromptIcon::Exclamation:
        boxIcon = QMessageBox::Warning;
        break;
    case PromptIcon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case PromptIcon::Critical:
        boxIcon = QMessageBox::Critical;
        break;
    }
    const bool yesNo = buttons != PromptButtons::Ok;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox::StandardButtons offered = QMessageBox::Ok;
    if (buttons == PromptButtons::YesNo)
        offered = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == PromptButtons::YesNoToAll)
        offered = QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll;
    QMessageBox box(boxIcon, title, shown, offered, owner);
    box.setObjectName(QStringLiteral("msgBox"));
    // The texts name files: shown as written, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    // Closed without a button (Esc, the close box): No.
    if (yesNo)
        box.setEscapeButton(QMessageBox::No);
    const int answer = box.exec();
    if (!yesNo)
        return PromptAnswer::Ok;
    switch (answer) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::YesToAll:
        return PromptAnswer::YesToAll;
    case QMessageBox::NoToAll:
        return PromptAnswer::NoToAll;
    default:
        return PromptAnswer::No;
    }
}
