#include "platform/automation/Environment.h"

#include <QFileInfo>
#include <QLocale>
#include <dlfcn.h>

namespace rv {
namespace {

// A format without the parts between single quotes, where letters are literal text.
template <class Edit> QString editOutsideQuotes(const QString& format, Edit edit)
{
    QStringList parts = format.split(QLatin1Char('\''));
    for (qsizetype i = 0; i < parts.size(); i += 2)
        parts[i] = edit(parts[i]);
    return parts.join(QLatin1Char('\''));
}

QString shortDateFormat(const QLocale& locale)
{
    // Always a four-digit year: "12/12/2026", not "12/12/26".
    return editOutsideQuotes(locale.dateFormat(QLocale::ShortFormat), [](QString part) {
        if (!part.contains(QLatin1String("yyyy")))
            part.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        return part;
    });
}

QString timeWithSecondsFormat(const QLocale& locale)
{
    // The long format carries the seconds, and a time-zone name that is left out.
    QString format = editOutsideQuotes(locale.timeFormat(QLocale::LongFormat), [](QString part) {
        part.remove(QLatin1Char('t'));
        part.replace(QChar(0x202F), QLatin1Char(' ')); // narrow no-break space before AM/PM
        return part;
    });
    return format.trimmed();
}

} // namespace

QString libraryFolder()
{
    static const QString folder = [] {
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname)
            return QString();
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    }();
    return folder;
}

QString generalDateTimeText(const QDateTime& when)
{
    return generalDateTimeText(when, QLocale::system());
}

QString generalDateTimeText(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when.date(), shortDateFormat(locale)) + QLatin1Char(' ') +
           locale.toString(when.time(), timeWithSecondsFormat(locale));
}

QString groupedNumberText(qint64 value)
{
    // Made once: a list of many documents writes a size for each. The system locale is
    // read at start-up and does not change while the program runs.
    static const QLocale grouping = [] {
        QLocale locale = QLocale::system();
        // The C locale leaves grouping out by default.
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        return locale;
    }();
    return grouping.toString(value);
}

} // namespace rv
