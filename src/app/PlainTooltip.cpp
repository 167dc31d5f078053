#include "app/PlainTooltip.h"

#include <QTextDocument>

QString plainTooltip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString rich = QStringLiteral("<p style='white-space:pre'>");
    rich += text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    rich += QStringLiteral("</p>");
    return rich;
}
