#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace rv {

// The folder that holds the library file itself (no trailing separator), found at run time.
QString libraryFolder();

// Date and time as text in the locale's general format (short date, then the time with
// seconds), as the scripting runtime prints Now.
QString generalDateTimeText(const QDateTime& when = QDateTime::currentDateTime());
// The same in a given locale.
QString generalDateTimeText(const QDateTime& when, const QLocale& locale);

// A whole number with the user's digit grouping ("1,234,567").
QString groupedNumberText(qint64 value);

// The application title shown on message boxes.
inline QString applicationTitle()
{
    return QStringLiteral("Varnolet");
}

} // namespace rv
