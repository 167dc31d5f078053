#include "app/modMain.h"

#include "app/TerminationWatcher.h"
#include "app/frmMain.h"

#include "QuillonVersion.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

void keepToolkitSettingsIn(const QTemporaryDir& folder)
{
    if (!folder.isValid())
        return;
    // Where the native format is a settings file (not a registry), it is found through its path too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kQuillonAppId));
    // A logout or Ctrl+C ends the program as a close does, so that the settings folder below is removed; it
    // watches from before that folder exists.
    TerminationWatcher termination;
    const QTemporaryDir sessionSettings;
    keepToolkitSettingsIn(sessionSettings);
    frmMain window;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window, &frmMain::endOnRequest);
    window.show();
    if (const QScreen* screen = window.screen()) {
        // In the middle of the screen's room, its title bar and its lower edge inside it.
        const QRect room = screen->availableGeometry();
        const QSize frame = window.frameGeometry().size().expandedTo(window.size() + QSize(16, 48));
        window.move(room.x() + std::max(0, (room.width() - frame.width()) / 2),
            room.y() + std::max(0, (room.height() - frame.height()) / 2));
    }
    return QApplication::exec();
}
