// Renders the window icon into an icon theme's layout for installing:
//   quillon-icons DIR NAME SIZE...   writes DIR/SIZExSIZE/apps/NAME.png for every SIZE.
#include "app/Pictures.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillon-icons DIR NAME SIZE...\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int k = 3; k < argc; ++k) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[k]).toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "quillon-icons: '%s' is not a size\n", argv[k]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !Pictures::windowIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "quillon-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
