/*
 * Tests the registry-style settings procedures (GetRegString, SetRegString, GetRegSubKeys,
 * DeleteRegKey) and StripNulls against a per-test TemporaryRegistry. The tests pin down when a
 * read creates a key, that a failed write on a full disk leaves the store file byte for byte as it
 * was, and that values and subkey names come back whole and in order. They also check that the
 * procedures resolve short names below a fixed product key, that the two roots stay apart, and
 * that a read-only root still answers reads while refusing writes.
 */
#include "shared/RegistrySettings.h"

#include "platform/settings/RegistryStore.h"
#include "support/FullFileSystem.h"
#include "support/TemporaryRegistry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace rv {
namespace {

// Every test starts from an empty store.
class RegistrySettings : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs against a store that failed to
    // open.
    void SetUp() override { ASSERT_TRUE(registry.isValid()); }

    // Built fresh for each test before SetUp runs, so no test sees values another test wrote.
    TemporaryRegistry registry;
};

// Collects each entry's value in listing order. In these tests the value holds the subkey name and
// the key is empty (see KeyAt at the end of the ordering test), so comparing lists also checks the
// order.
QStringList namesOf(const KeyedCollection& collection)
{
    QStringList names;
    for (const auto& entry : collection)
        names << entry.value.toString();
    return names;
}

TEST_F(RegistrySettings, ReadingAMissingValueCreatesItsKeyAndAnswersTheDefault)
{
    const QString validator = QStringLiteral("Validator");
    // Before any read, the key does not exist at all, which is different from an existing key with
    // no subkeys.
    EXPECT_FALSE(GetRegSubKeys(HKEY_CURRENT_USER, validator).has_value());

    // The read has a side effect on this writable root: it creates the missing key. The read-only
    // test further down checks that HKEY_LOCAL_MACHINE does not do this once it is read-only.
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, validator, QStringLiteral("Autoresolve"),
                           QStringLiteral("1")),
              QStringLiteral("1"));

    // The key now exists, empty: an empty collection rather than nothing.
    const auto subKeys = GetRegSubKeys(HKEY_CURRENT_USER, validator);
    ASSERT_TRUE(subKeys.has_value());
    EXPECT_EQ(subKeys->Count(), 0);
    // Reading the existing empty key again still answers the default.
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, validator, QStringLiteral("Autoresolve"),
                           QStringLiteral("0")),
              QStringLiteral("0"));
}

TEST_F(RegistrySettings, AWriteOnAFullDiskFailsAndLosesNoFavorite)
{
    FullFileSystem disk;
    ASSERT_TRUE(disk.isValid());
    // Points both roots at files on the fillable disk; this must come before the writes below so
    // that they land there.
    TemporaryRegistry::useFiles(disk.filePath("user.json"), disk.filePath("machine.json"));
    for (const char* name : {"Cover letter", "Quality overall summary"})
        ASSERT_EQ(SetRegString(HKEY_CURRENT_USER, QStringLiteral("Favorites\\") + name,
                               QStringLiteral("href"), QStringLiteral("0001/x.pdf")),
                  ERROR_SUCCESS);
    // Falls back to a marker when the file cannot be opened, so a missing store still gives a
    // value to compare against the snapshot.
    const auto readStore = [&] {
        QFile file(disk.filePath("user.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    // Snapshot of the store after the two successful writes, to compare against once the failing
    // write has been tried.
    const QByteArray before = readStore();

    disk.fill();
    EXPECT_EQ(SetRegString(HKEY_CURRENT_USER, QStringLiteral("Favorites\\Cover letter"),
                           QStringLiteral("href"), QStringLiteral("0002/") + QString(4096, u'y')),
              ERROR_WRITE_FAULT);
    EXPECT_EQ(readStore(), before);
    const auto favorites = GetRegSubKeys(HKEY_CURRENT_USER, QStringLiteral("Favorites"));
    ASSERT_TRUE(favorites.has_value());
    EXPECT_EQ(namesOf(*favorites), (QStringList{"Cover letter", "Quality overall summary"}));
    // Only user.json is in the folder: the failed write left no partial or temporary file beside
    // it, and machine.json was never created because nothing was written to that root.
    EXPECT_EQ(QDir(disk.filePath("")).entryList(QDir::Files), QStringList{"user.json"});

    // Once space is back, the same key takes a write again, so the failure left nothing that
    // blocks later writes.
    disk.release();
    EXPECT_EQ(SetRegString(HKEY_CURRENT_USER, QStringLiteral("Favorites\\Cover letter"),
                           QStringLiteral("href"), QStringLiteral("0002/x.pdf")),
              ERROR_SUCCESS);
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, QStringLiteral("Favorites\\Cover letter"),
                           QStringLiteral("href"), {}),
              QStringLiteral("0002/x.pdf"));
}

TEST_F(RegistrySettings, WrittenValuesReadBackWhole)
{
    const QString key = QStringLiteral("Trials\\Trial 12");
    // 13 + 4 + 600 + 6 = 623 characters. The string mixes non-ASCII letters with trailing spaces,
    // so any truncation, re-encoding or trimming changes the length.
    const QString longValue =
        QStringLiteral("/submissions/ß-é-") + QString(600, u'x') + QStringLiteral(" end  ");
    struct Case {
        QString name;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("href"), QStringLiteral("0001/index.xml")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("long"), longValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(SetRegString(HKEY_CURRENT_USER, key, c.name, c.value), ERROR_SUCCESS);
        const QString read =
            GetRegString(HKEY_CURRENT_USER, key, c.name, QStringLiteral("default"));
        // The length is checked first so that a failure shows at once whether the value was cut or
        // trimmed.
        EXPECT_EQ(read.size(), c.value.size());
        EXPECT_EQ(read, c.value);
    }
    // Writing again replaces the value.
    SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("href"), QStringLiteral("0002"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QStringLiteral("href"), {}),
              QStringLiteral("0002"));
}

TEST_F(RegistrySettings, AUserNameNestingKeysBeyondTheLimitIsRefusedAndChangesNothing)
{
    // A page-supplied user name full of separators.
    QString user = QStringLiteral("Favorites");
    // 400 more separators give a path of 401 nested names, which is beyond the nesting the store
    // accepts.
    for (int n = 0; n < 400; ++n)
        user += QStringLiteral("\\u");
    EXPECT_EQ(SetRegString(HKEY_CURRENT_USER, user, QStringLiteral("Title"), QStringLiteral("x")),
              ERROR_BADKEY);
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, user, QStringLiteral("Title"), QStringLiteral("d")),
              QStringLiteral("d"));
    // The refused write and the read above created nothing, not even the top key.
    EXPECT_FALSE(GetRegSubKeys(HKEY_CURRENT_USER, user).has_value());
    // No store file was written for this root at all.
    EXPECT_FALSE(QFile::exists(RegistryStore::storeFile(HKEY_CURRENT_USER)));
}

TEST_F(RegistrySettings, SubKeysAreListedInOrderWhateverTheirNameLength)
{
    // Seven characters of prefix plus 300 gives a name of 307 characters.
    const QString longName = QStringLiteral("Folder ") + QString(300, u'n');
    // The order is neither sorted by code point (which gives the long name, then Zeta, then alpha)
    // nor case-insensitive (alpha, the long name, Zeta), so a match proves the listing keeps
    // creation order.
    const QStringList names = {QStringLiteral("Zeta"), longName, QStringLiteral("alpha")};
    for (const QString& name : names)
        SetRegString(HKEY_CURRENT_USER, QStringLiteral("Favorites\\") + name,
                     QStringLiteral("href"), name);

    const auto subKeys = GetRegSubKeys(HKEY_CURRENT_USER, QStringLiteral("Favorites"));
    ASSERT_TRUE(subKeys.has_value());
    EXPECT_EQ(namesOf(*subKeys), names);
    // The name is carried in the entry's value, not its key.
    EXPECT_TRUE(subKeys->KeyAt(1).isEmpty());
}

TEST_F(RegistrySettings, DeleteRegKeyRemovesTheKey)
{
    const QString key = QStringLiteral("Trash\\Old");
    SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("href"), QStringLiteral("a.xml"));

    EXPECT_EQ(DeleteRegKey(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
    EXPECT_FALSE(GetRegSubKeys(HKEY_CURRENT_USER, key).has_value());
    // A second delete of the key that is now gone must report an error.
    EXPECT_NE(DeleteRegKey(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
    const auto parent = GetRegSubKeys(HKEY_CURRENT_USER, QStringLiteral("Trash"));
    ASSERT_TRUE(parent.has_value());
    // Deleting the child leaves its parent in place, with no subkeys.
    EXPECT_EQ(parent->Count(), 0);
}

TEST_F(RegistrySettings, EveryProcedureWorksBelowTheProductKey)
{
    // The prefix that the procedures add in front of every name they are given.
    const QString product = QStringLiteral("Software\\Tolk\\Brindlemoor\\");
    SetRegString(HKEY_CURRENT_USER, QStringLiteral("Favorites\\jdoe\\1"), QStringLiteral("Title"),
                 QStringLiteral("Cover letter"));
    QString stored;
    // Reads through the raw store with the full path, proving the wrapper stored the value under
    // the prefix.
    EXPECT_EQ(RegistryStore::queryValue(HKEY_CURRENT_USER, product + "Favorites\\jdoe\\1",
                                        QStringLiteral("Title"), stored),
              ERROR_SUCCESS);
    EXPECT_EQ(stored, QStringLiteral("Cover letter"));

    // What another program stored there is read, listed and deleted by the same names.
    ASSERT_EQ(RegistryStore::createKey(HKEY_LOCAL_MACHINE, product + "Validator\\Sub"),
              ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_LOCAL_MACHINE, product + "Validator",
                                      QStringLiteral("Default folder"), QStringLiteral("/srv")),
              ERROR_SUCCESS);
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("Validator"),
                           QStringLiteral("Default folder"), {}),
              QStringLiteral("/srv"));
    const auto subKeys = GetRegSubKeys(HKEY_LOCAL_MACHINE, QStringLiteral("Validator"));
    ASSERT_TRUE(subKeys.has_value());
    EXPECT_EQ(namesOf(*subKeys), QStringList{QStringLiteral("Sub")});
    EXPECT_EQ(DeleteRegKey(HKEY_LOCAL_MACHINE, QStringLiteral("Validator\\Sub")), ERROR_SUCCESS);
    // After the delete, the raw store no longer finds the key.
    EXPECT_EQ(RegistryStore::openKey(HKEY_LOCAL_MACHINE, product + "Validator\\Sub"),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistrySettings, RootsAreKeptApart)
{
    SetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("Validator"), QStringLiteral("Default folder"),
                 QStringLiteral("/srv/submissions"));
    // A value written under HKEY_LOCAL_MACHINE must not be seen under HKEY_CURRENT_USER with the
    // same key and name.
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, QStringLiteral("Validator"),
                           QStringLiteral("Default folder"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("Validator"),
                           QStringLiteral("Default folder"), QStringLiteral("none")),
              QStringLiteral("/srv/submissions"));
}

TEST_F(RegistrySettings, AReadOnlyRootStillAnswersItsValuesAndKeepsThemUnchanged)
{
    const QString validator = QStringLiteral("Validator");
    const QString folder = QStringLiteral("Default folder");
    ASSERT_EQ(SetRegString(HKEY_LOCAL_MACHINE, validator, folder, QStringLiteral("/srv/subs")),
              ERROR_SUCCESS);
    // The value is written before the root is made read-only, so there is something to read back.
    RegistryStore::setReadOnlyForTesting(HKEY_LOCAL_MACHINE, true);

    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, validator, folder, QStringLiteral("default")),
              QStringLiteral("/srv/subs"));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, validator, QStringLiteral("Missing"),
                           QStringLiteral("default")),
              QStringLiteral("default"));
    // The exact error code is not pinned down; the test only requires that the write fails.
    EXPECT_NE(SetRegString(HKEY_LOCAL_MACHINE, validator, folder, QStringLiteral("/other")),
              ERROR_SUCCESS);
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, validator, folder, {}), QStringLiteral("/srv/subs"));

    // Reading a missing key there cannot create it.
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("Nowhere"), folder,
                           QStringLiteral("default")),
              QStringLiteral("default"));
    // Unlike the writable root in the first test, the read of the missing key did not create it.
    EXPECT_FALSE(GetRegSubKeys(HKEY_LOCAL_MACHINE, QStringLiteral("Nowhere")).has_value());
    const auto subKeys = GetRegSubKeys(HKEY_LOCAL_MACHINE, validator);
    ASSERT_TRUE(subKeys.has_value());
    EXPECT_EQ(subKeys->Count(), 0);
}

struct StripNullsCase {
    // Holds embedded NULs, so the length is given separately instead of being found by scanning
    // for the end.
    const char16_t* text;
    qsizetype length;
    const char16_t* expected;
};

TEST(StripNulls, CutsAtTheFirstNul)
{
    // Each length counts every code unit, NULs included. For example "ab\0cd\0e" is 7 units and
    // only "ab" is kept, and "\0begins" is 7 units and leaves nothing.
    const StripNullsCase cases[] = {
        {u"plain", 5, u"plain"},         {u"", 0, u""},
        {u"\0begins", 7, u""},           {u"ab\0cd\0e", 7, u"ab"},
        {u"trailing\0", 9, u"trailing"},
    };
    for (const auto& c : cases) {
        // char16_t and QChar are both 16 bits. Giving the length keeps the NULs in the QString,
        // where the constructor without a length would stop at the first one.
        const QString text(reinterpret_cast<const QChar*>(c.text), c.length);
        // fromUtf16 reads the expected text only up to its terminator, which gives the cut string.
        // The input length is printed when a case fails.
        EXPECT_EQ(StripNulls(text), QString::fromUtf16(c.expected)) << text.size();
    }
}

} // namespace
} // namespace rv
