#pragma once

#include "support/TempFolder.h"

#include <QByteArray>
#include <QString>

#include <string>

// A TempFolder with the toolkit's strings: paths as the toolkit decodes file names.
class TempDir final
{
public:
    [[nodiscard]] bool isValid() const { return m_folder.isValid(); }
    // The folder's path, without a trailing separator.
    [[nodiscard]] QString path() const;
    // path() + "/" + relative, with the platform's separators (as the window shows paths).
    [[nodiscard]] QString filePath(const QString& relative) const;

    // Writes bytes to relative (creating parent folders); returns the full path.
    QString write(const QString& relative, const QByteArray& bytes) const;
    QString mkdir(const QString& relative) const;

private:
    TempFolder m_folder;
};

// Reads a whole file; an empty array when it cannot be read.
QByteArray readWholeFile(const QString& path);

// The folder that holds the shipped fixtures (tests/fixtures).
QString fixturesDir();
QString fixturePath(const QString& relative);
