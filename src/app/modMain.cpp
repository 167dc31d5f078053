#include "app/modMain.h"

#include "app/frmMain.h"

#include <QApplication>

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    frmMain window;
    window.show();
    return QApplication::exec();
}
