#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

// A fresh folder for one test, removed with everything in it when the test ends.
class TempDir final
{
public:
    TempDir();
    // Removes the folder byte by byte: names that are not valid UTF-8 and folders made read-only by a test
    // go too, which QTemporaryDir alone cannot do.
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    // The folder's path, without a trailing separator.
    [[nodiscard]] QString path() const { return m_dir.path(); }
    // path() + "/" + relative.
    [[nodiscard]] QString filePath(const QString& relative) const;

    // Writes bytes to relative (creating parent folders); returns the full path.
    QString write(const QString& relative, const QByteArray& bytes) const;
    QString mkdir(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// Reads a whole file; an empty array when it cannot be read.
QByteArray readWholeFile(const QString& path);

// The folder that holds the shipped fixtures (tests/fixtures).
QString fixturesDir();
QString fixturePath(const QString& relative);
