#include "support/TempDir.h"

#include "support/FixturePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/quillon-test-XXXXXX"))
{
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
