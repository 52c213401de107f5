/*
 * Tests three environment helpers: libraryFolder's location and form, generalDateTimeText with an
 * explicit locale and with the default one, and groupedNumberText against the system locale's
 * group separator.
 */
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Environment, LibraryFolderHoldsTheLoadedLibrary)
{
    const QString folder = libraryFolder();
    EXPECT_TRUE(QFileInfo(folder).isAbsolute());
    // No trailing slash, so callers append "/name".
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/libroradivod.so")));
    // The build puts the library in lib/ beside the test programs' bin/.
    const QDir expected(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"));
    // Canonical paths resolve the "..", so the two folders compare equal.
    EXPECT_EQ(QDir(folder).canonicalPath(), expected.canonicalPath());
}

TEST(Environment, GeneralDateTimeTextHasShortDateAndTimeWithSeconds)
{
    const QDateTime afternoon(QDate(2026, 12, 12), QTime(13, 5, 3));
    const QDateTime morning(QDate(2026, 1, 2), QTime(9, 0, 0));
    // en_US gives an unpadded month, day and hour with AM/PM; de_DE gives dotted dates and a
    // 24-hour clock.
    const struct {
        const char* locale;
        QDateTime when;
        const char* text;
    } cases[] = {
        {"en_US", afternoon, "12/12/2026 1:05:03 PM"},
        {"en_US", morning, "1/2/2026 9:00:00 AM"},
        {"de_DE", afternoon, "12.12.2026 13:05:03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generalDateTimeText(c.when, QLocale(QString::fromLatin1(c.locale))),
                  QString::fromUtf8(c.text))
            << c.locale;

    // The default-locale form is checked only loosely: it must contain the year and the seconds
    // and no time zone abbreviation.
    const QString now = generalDateTimeText(afternoon);
    EXPECT_TRUE(now.contains(QStringLiteral("2026"))) << now.toStdString();
    EXPECT_TRUE(now.contains(QStringLiteral(":03"))) << now.toStdString();
    EXPECT_FALSE(now.contains(afternoon.timeZoneAbbreviation())) << now.toStdString();
}

TEST(Environment, GroupedNumberTextGroupsDigits)
{
    const QString separator = QLocale::system().groupSeparator();
    EXPECT_FALSE(separator.isEmpty());
    // With "," as the separator this is "1,234,567"; the minus sign stays ahead of the first
    // group.
    EXPECT_EQ(groupedNumberText(1234567), "1" + separator + "234" + separator + "567");
    EXPECT_EQ(groupedNumberText(999), QStringLiteral("999"));
    EXPECT_EQ(groupedNumberText(-1000), "-1" + separator + "000");
}

} // namespace
} // namespace rv
