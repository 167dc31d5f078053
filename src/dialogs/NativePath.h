#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <string>

// The one crossing between the paths the window shows and the native paths of the file services: on Linux the
// file name bytes (names that are not UTF-8 survive the round trip), on Windows UTF-8 with "\" separators.
inline std::string toNativePath(const QString& text)
{
#ifdef _WIN32
    return QDir::toNativeSeparators(text).toStdString();
#else
    return QFile::encodeName(text).toStdString();
#endif
}

inline QString fromNativePath(const std::string& path)
{
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}
