/*
 * Checks the environment helpers. libraryFolder gives the absolute folder of the loaded library,
 * and generalDateTimeText writes a short date with a time that includes seconds, for a given
 * locale or the system's. groupedNumberText groups digits in the system locale. The system-locale
 * checks build their expectations from QLocale itself, so they hold on any machine.
 */
#include "platform/automation/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Environment, LibraryFolderHoldsTheLoadedLibrary)
{
    const QString folder = libraryFolder();
    // An absolute path without a trailing slash, so callers append "/name" directly.
    EXPECT_TRUE(QFileInfo(folder).isAbsolute());
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/libroradivod.so")));
    // The build puts the library in lib/ beside the test programs' bin/.
    const QDir expected(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"));
    // canonicalPath resolves the ".." and any links, so both sides compare as one path.
    EXPECT_EQ(QDir(folder).canonicalPath(), expected.canonicalPath());
}

TEST(Environment, GeneralDateTimeTextHasShortDateAndTimeWithSeconds)
{
    const QDateTime afternoon(QDate(2026, 12, 12), QTime(13, 5, 3));
    const QDateTime morning(QDate(2026, 1, 2), QTime(9, 0, 0));
    const struct {
        const char* locale;
        QDateTime when;
        const char* text;
    } cases[] = {
        {"en_US", afternoon, "12/12/2026 1:05:03 PM"},
        {"en_US", morning, "1/2/2026 9:00:00 AM"},
        {"de_DE", afternoon, "12.12.2026 13:05:03"},
    };
    // en_US writes a 12-hour time with AM or PM and no leading zeros in month, day or hour; de_DE
    // writes dotted dates and a 24-hour time.
    for (const auto& c : cases)
        EXPECT_EQ(generalDateTimeText(c.when, QLocale(QString::fromLatin1(c.locale))),
                  QString::fromUtf8(c.text))
            << c.locale;

    // The system's locale, whichever it is: its own digits and separators.
    const QLocale system = QLocale::system();
    // Without a locale argument the system locale is used, which the next line requires.
    const QString now = generalDateTimeText(afternoon);
    EXPECT_EQ(now, generalDateTimeText(afternoon, system));
    EXPECT_TRUE(now.contains(system.toString(afternoon.date(), QStringLiteral("yyyy"))))
        << now.toStdString();
    EXPECT_TRUE(now.contains(system.toString(afternoon.time(), QStringLiteral("ss"))))
        << now.toStdString();
    // The text carries no time zone.
    EXPECT_FALSE(now.contains(afternoon.timeZoneAbbreviation())) << now.toStdString();
}

TEST(Environment, GroupedNumberTextGroupsDigits)
{
    // In the system's locale, whichever it is: its own digits, separator and sign.
    const QLocale system = QLocale::system();
    const QString separator = system.groupSeparator();
    EXPECT_FALSE(separator.isEmpty());
    // Maps each ASCII digit through the locale, so "567" becomes that locale's own digit
    // characters.
    const auto digits = [&](const char* text) {
        QString localized;
        for (const char digit : QByteArray(text))
            localized += system.toString(digit - '0');
        return localized;
    };
    // Groups of three from the right: 1234567 splits as 1, 234, 567.
    EXPECT_EQ(groupedNumberText(1234567),
              digits("1") + separator + digits("234") + separator + digits("567"));
    // Three digits need no separator.
    EXPECT_EQ(groupedNumberText(999), digits("999"));
    EXPECT_EQ(groupedNumberText(-1000),
              system.negativeSign() + digits("1") + separator + digits("000"));
}

} // namespace
} // namespace rv
