#pragma once

#include <QString>
#include <QTextDocument>

// The text Qt shows for text in a label or tooltip of the given format: a text of automatic format that looks
// like markup is taken for rich text, so what shows is its rendering, not the text.
inline QString shownText(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}
