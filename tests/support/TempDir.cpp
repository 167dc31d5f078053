#include "support/TempDir.h"

#include "support/FixturePaths.h"

#include "dialogs/NativePath.h"

#include <QDir>
#include <QFile>

#include <string_view>

namespace {

std::string encoded(const QString& path)
{
    return toNativePath(path);
}

QString decoded(const std::string& path)
{
    return fromNativePath(path);
}

} // namespace

QString TempDir::path() const
{
    return decoded(m_folder.path());
}

QString TempDir::filePath(const QString& relative) const
{
    return QDir::toNativeSeparators(path() + QLatin1Char('/') + relative);
}

QString TempDir::write(const QString& relative, const QByteArray& bytes) const
{
    m_folder.write(encoded(relative), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return filePath(relative);
}

QString TempDir::mkdir(const QString& relative) const
{
    m_folder.mkdir(encoded(relative));
    return filePath(relative);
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
