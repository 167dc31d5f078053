#include "app/modMain.h"

#include "app/frmMain.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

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
    const QTemporaryDir sessionSettings;
    keepToolkitSettingsIn(sessionSettings);
    frmMain window;
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
