#pragma once

#include "app/frmMain.h"
#include "dialogs/CommonDialogBackend.h"
#include "dialogs/NativePath.h"
#include "dialogs/Prompter.h"
#include "lists/TextureList.h"

#include "support/FakeClock.h"
#include "support/PngBuilder.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

#include <deque>
#include <functional>
#include <memory>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Test-only: message boxes answered from a script, every question recorded.
class ScriptedPrompter final : public Prompter
{
public:
    struct Asked
    {
        QString text;
        QString title;
        PromptIcon icon;
        PromptButtons buttons;
    };

    std::deque<PromptAnswer> answers;
    std::vector<Asked> asked;
    // Runs while the box would be open (the run does not move on meanwhile).
    std::function<void()> whileOpen;

    PromptAnswer ask(
        QWidget*, const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons) override
    {
        asked.push_back({text, title, icon, buttons});
        if (whileOpen)
            whileOpen();
        if (answers.empty())
            return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::No;
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Test-only: the open and folder dialogs answered from a script.
class ScriptedDialogs final : public CommonDialogBackend
{
public:
    std::deque<OpenOutcome> opens;
    std::deque<std::string> folders;
    std::deque<std::string> saves; // paths the save dialog gives, in turn; none left: cancelled
    std::vector<SaveRequest> saveRequests;
    std::vector<FolderRequest> folderRequests;
    int openCount = 0;

    OpenOutcome runOpen(QWidget*, const OpenRequest&) override
    {
        ++openCount;
        if (opens.empty())
            return {};
        OpenOutcome outcome = opens.front();
        opens.pop_front();
        return outcome;
    }
    SaveOutcome runSave(QWidget*, const SaveRequest& request) override
    {
        saveRequests.push_back(request);
        if (saves.empty())
            return {};
        SaveOutcome outcome{true, saves.front()};
        saves.pop_front();
        return outcome;
    }
    std::string runFolder(QWidget*, const FolderRequest& request) override
    {
        folderRequests.push_back(request);
        if (folders.empty())
            return {};
        std::string folder = folders.front();
        folders.pop_front();
        return folder;
    }
    int runProperties(QWidget*, const std::string&) override { return 42; }
};

// Chooses the action with the given text (access key marks left out) from the next menu that pops up, and
// records the texts of all its actions in seen. Keep the returned timer until the menu has closed.
[[nodiscard]] inline std::unique_ptr<QTimer> chooseFromNextMenu(const QString& text, QStringList* seen = nullptr)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(0);
    QTimer* raw = poll.get();
    QObject::connect(raw, &QTimer::timeout, [raw, text, seen]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        raw->stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            const QString shown = QString(action->text()).remove(QLatin1Char('&'));
            if (seen && !action->isSeparator())
                seen->push_back(shown);
            if (shown == text)
                chosen = action;
        }
        menu->close();
        if (chosen && chosen->isEnabled())
            chosen->trigger();
    });
    poll->start();
    return poll;
}

inline std::string native(const QString& path)
{
    return toNativePath(path);
}

// A w x h texture of one colour, with an optional different pixel at (0, 0).
inline QByteArray solidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    const std::vector<uint8_t> png = makeRgb8Png(w, h, rgb);
    return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
}

// The window, shown on the offscreen platform, with scripted dialogs and message boxes and a fake clock for
// the run's pacing. The tooltip timer is stopped, and no mouse event starts it: the test's mouse would
// otherwise blank tooltips.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        auto prompter = std::make_unique<ScriptedPrompter>();
        m_dialogs = dialogs.get();
        m_prompter = prompter.get();
        m_window = std::make_unique<frmMain>(std::move(dialogs), std::move(prompter));
        m_window->setRunClock(&m_clock);
        m_window->show();
        m_window->setTooltipsFollowPointer(false);
    }
    void TearDown() override
    {
        const bool ended = m_window->exitRequested();
        m_window.reset();
        // A window that ended the program told the application to quit, which makes every later event loop
        // (a menu, a dialog) return at once; running the application's loop once clears that.
        if (ended) {
            QTimer::singleShot(0, []() { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
    }

    template <typename W = QWidget> W* child(const QString& name) const
    {
        W* widget = m_window->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QPushButton* button(const QString& name) const { return child<QPushButton>(name); }
    QLabel* label(const QString& name) const { return child<QLabel>(name); }
    // A button's caption as shown, without its access key mark.
    QString caption(const QString& name) const { return QString(button(name)->text()).remove(QLatin1Char('&')); }
    QTimer* timer(const char* name) const { return m_window->findChild<QTimer*>(QString::fromLatin1(name)); }
    QString text(const QString& name) const { return label(name)->text(); }
    QString panel(const char* key) const { return label(QStringLiteral("staStatus_") + QLatin1String(key))->text(); }
    TextureList& list(int i) const { return m_window->textureList(i); }

    void click(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(button(name), Qt::LeftButton, modifiers);
    }
    // A check box or option button, clicked on its indicator.
    void clickBox(const QString& name)
    {
        QWidget* box = child(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // Adds names of folder to list i through the Add button.
    void addFiles(int i, const QString& folder, const std::vector<std::string>& names)
    {
        m_dialogs->opens.push_back({true, native(folder), names});
        click(QStringLiteral("cmdAdd") + QString::number(i));
    }
    void addFolder(int i, const QString& folder, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_dialogs->opens.push_back({true, native(folder), {"<Entire Folder>"}});
        click(QStringLiteral("cmdAdd") + QString::number(i), modifiers);
    }
    // The entries of list i as "text" lines, indented two blanks per level, for comparing whole trees.
    std::string outline(int i) const
    {
        std::string out;
        list(i).forEachEntry([&out](const TextureEntry& entry) {
            for (const TextureEntry* p = entry.parent(); p; p = p->parent())
                out += "  ";
            out += entry.Text() + "\n";
        });
        return out;
    }
    std::string keys(int i) const
    {
        std::string out;
        list(i).forEachEntry([&out](const TextureEntry& entry) {
            if (!out.empty())
                out += ' ';
            out += entry.ImageKeyText();
        });
        return out;
    }
    QColor matchColour() const { return label(QStringLiteral("lblMatch"))->palette().color(QPalette::WindowText); }

    TempDir m_dir;
    FakeClock m_clock;
    ScriptedDialogs* m_dialogs = nullptr;
    ScriptedPrompter* m_prompter = nullptr;
    std::unique_ptr<frmMain> m_window;
};
