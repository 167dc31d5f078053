#include "support/TempDir.h"

#include "support/FixturePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/quillon-test-XXXXXX"))
{ }

namespace {

int makeWritable(const char* path, const struct stat* st, int type, FTW*)
{
    if (type == FTW_D || type == FTW_DNR)
        chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

int removeOne(const char* path, const struct stat*, int type, FTW*)
{
    if (type == FTW_DP || type == FTW_D || type == FTW_DNR)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

} // namespace

TempDir::~TempDir()
{
    if (!m_dir.isValid())
        return;
    const QByteArray root = QFile::encodeName(m_dir.path());
    nftw(root.constData(), makeWritable, 32, FTW_PHYS);
    nftw(root.constData(), removeOne, 32, FTW_DEPTH | FTW_PHYS);
}

QString TempDir::filePath(const QString& relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

QString TempDir::write(const QString& relative, const QByteArray& bytes) const
{
    const QString full = filePath(relative);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return full;
}

QString TempDir::mkdir(const QString& relative) const
{
    const QString full = filePath(relative);
    QDir().mkpath(full);
    return full;
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString fixturesDir()
{
    const QByteArray fromEnv = qgetenv("QUILLON_FIXTURES");
    return fromEnv.isEmpty() ? QStringLiteral(QUILLON_FIXTURES_DIR) : QString::fromLocal8Bit(fromEnv);
}

QString fixturePath(const QString& relative)
{
    return fixturesDir() + QLatin1Char('/') + relative;
}
