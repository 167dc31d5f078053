// Renders the window icon for installing:
//   quillon-icons DIR NAME SIZE...      writes DIR/SIZExSIZE/apps/NAME.png for every SIZE (an icon theme's layout)
//   quillon-icons --ico FILE SIZE...    writes one Windows icon file holding every SIZE (at most 256)
#include "IcoFile.h"
#include "app/Pictures.h"

#include <QDir>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// The sizes from argv[first] on, or an empty list after saying which one is none.
std::vector<int> sizesFrom(int argc, char** argv, int first, int largest)
{
    std::vector<int> sizes;
    for (int k = first; k < argc; ++k) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[k]).toInt(&ok);
        if (!ok || size < 1 || size > largest) {
            std::fprintf(stderr, "quillon-icons: '%s' is not a size (1 to %d)\n", argv[k], largest);
            return {};
        }
        sizes.push_back(size);
    }
    return sizes;
}

int writeTheme(const QString& root, const QString& name, const std::vector<int>& sizes)
{
    for (int size : sizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !Pictures::windowIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "quillon-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

int writeIco(const QString& path, const std::vector<int>& sizes)
{
    std::vector<QImage> images;
    for (int size : sizes)
        images.push_back(Pictures::windowIconImage(size));
    const QByteArray bytes = icoFile(images);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "quillon-icons: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillon-icons DIR NAME SIZE... | quillon-icons --ico FILE SIZE...\n");
        return 2;
    }
    const bool ico = QString::fromLocal8Bit(argv[1]) == QStringLiteral("--ico");
    const std::vector<int> sizes = sizesFrom(argc, argv, 3, ico ? 256 : 4096);
    if (sizes.empty())
        return 2;
    if (ico)
        return writeIco(QString::fromLocal8Bit(argv[2]), sizes);
    return writeTheme(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), sizes);
}
