#include "dialogs/Prompter.h"
#include "support/ShownText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

// A message box names files as written, also one that looks like markup (Qt would take "a<b>c.png" for rich
// text and show a bold "c.png").
TEST(QtPrompterTest, AFileNameThatLooksLikeMarkupShowsAsWritten)
{
    const QString text = QStringLiteral("Can't open file 'a<b>c.png'!");
    QString shown;
    int polls = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&]() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            shown = shownText(box->text(), box->textFormat());
            box->button(QMessageBox::Ok)->click();
            return;
        }
        // A fail-safe: a box never seen ends the test instead of waiting for a click.
        if (++polls > 500)
            QApplication::exit(1);
    });
    answer.start();
    EXPECT_EQ(QtPrompter().ask(nullptr, text, QStringLiteral("Quillon"), PromptIcon::Critical, PromptButtons::Ok),
        PromptAnswer::Ok);
    EXPECT_EQ(shown.toStdString(), text.toStdString());
}
