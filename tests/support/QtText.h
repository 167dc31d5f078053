#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The run's UTF-8 texts as the toolkit's, for the tests that check them with the toolkit's string functions.
inline QString toQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QStringList toQt(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list.append(toQt(line));
    return list;
}
