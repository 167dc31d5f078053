#include "app/LocaleNumberFormat.h"

#include <QLocale>

NumberFormat localeNumberFormat()
{
    const QLocale locale;
    return NumberFormat{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}
