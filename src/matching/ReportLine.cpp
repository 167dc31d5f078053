#include "matching/ReportLine.h"

#include <string>

QString ReportTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString ReportLine(const QTime& time, const QString& literalAndMessage)
{
    return QLatin1Char('[') + ReportTime(time) + literalAndMessage + QLatin1String(kCrLf);
}

QString displayText(const std::string& nativeBytes)
{
    return QString::fromUtf8(nativeBytes.data(), static_cast<qsizetype>(nativeBytes.size()));
}
