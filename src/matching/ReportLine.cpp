#include "matching/ReportLine.h"

#include <string>

QString ReportTime(const QTime& time)
{
    // "HH:mm:ss", written out directly: a run writes a line like this for every match.
    if (!time.isValid())
        return {};
    const int parts[3] = {time.hour(), time.minute(), time.second()};
    QString text(8, QLatin1Char(':'));
    for (int k = 0; k < 3; ++k) {
        text[3 * k] = QLatin1Char(static_cast<char>('0' + parts[k] / 10));
        text[3 * k + 1] = QLatin1Char(static_cast<char>('0' + parts[k] % 10));
    }
    return text;
}

QString ReportLine(const QTime& time, const QString& literalAndMessage)
{
    return QLatin1Char('[') + ReportTime(time) + literalAndMessage + QLatin1String(kCrLf);
}

QString FailureCauseLine(const QString& cause, const QString& message)
{
    return QStringLiteral("\t   > Cause: ") + (cause.isEmpty() ? message : cause) + QLatin1String(kCrLf);
}

QString displayText(const std::string& nativeBytes)
{
    return QString::fromUtf8(nativeBytes.data(), static_cast<qsizetype>(nativeBytes.size()));
}

QString CantOpenLine(const std::string& nativePath)
{
    return QStringLiteral("[!] Error: Can't open file '") + displayText(nativePath) + QStringLiteral("'!")
        + QLatin1String(kCrLf);
}

QString LoadErrorMessage(const std::string& entryText)
{
    return QStringLiteral("] [!] Error loading file'") + displayText(entryText) + QStringLiteral("'!");
}
