/*
 * Tests RegistryStore, whose static calls keep keys and string values in one JSON file per root
 * and report each outcome as an error code. Each test starts from fresh, empty store files made by
 * TemporaryRegistry. The fixture's helpers read a value, list subkeys, and read or rewrite the raw
 * file, so a test can act as another process would. The cases cover case-insensitive paths that
 * keep their first spelling, deletion rules, read-only and unknown roots, failed writes, damaged
 * or unreadable files, locking against other processes and other machines, depth limits, and the
 * default file locations.
 */
#include "platform/settings/RegistryStore.h"
#include "platform/files/SafeFileCopy.h"
#include "support/Eventually.h"
#include "support/OrdinaryUser.h"
#include "support/TemporaryRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace rv {
namespace {

// Every test starts from empty roots in a fresh folder.
class RegistryStoreTest : public ::testing::Test {
protected:
    // Stops each test before it starts if the temporary store could not be set up.
    void SetUp() override { ASSERT_TRUE(registry.isValid()); }
    // Returns the value, or '<error N>' with the code, so one string comparison checks both the
    // outcome and the value. The '<unset>' seed would show a success that left the value
    // untouched.
    static QString query(long root, const QString& key, const QString& name)
    {
        QString value = QStringLiteral("<unset>");
        const long rc = RegistryStore::queryValue(root, key, name, value);
        return rc == ERROR_SUCCESS ? value : QStringLiteral("<error %1>").arg(rc);
    }
    // Fails the test, naming the key, when listing does not succeed, and returns whatever names
    // were gathered.
    static QStringList subkeys(long root, const QString& key)
    {
        QStringList names;
        EXPECT_EQ(RegistryStore::enumSubKeys(root, key, names), ERROR_SUCCESS) << key.toStdString();
        return names;
    }
    // Yields '<unreadable>' rather than empty bytes, so a missing file never compares equal to an
    // empty one.
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    // Makes the parent folder first and truncates, writing the file directly as another process
    // would, without going through the store.
    static void writeFile(const QString& file, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

    // Holds the temporary folder and the store files used by one test.
    TemporaryRegistry registry;
};

const QString favorites = QStringLiteral("Software\\Tolk\\Brindlemoor\\Favorites");

TEST_F(RegistryStoreTest, KeysAndValuesRoundTripThroughTheFile)
{
    // No file exists before the first write, and opening a key then reports that it is missing.
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, favorites), ERROR_FILE_NOT_FOUND);

    // Parents are created with the key; subkeys are listed in creation order.
    for (const char* name : {"zeta", "Alpha", "mid"})
        ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\" + name),
                  ERROR_SUCCESS);
    // The parents made along the way can be opened on their own.
    EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, "Software\\Tolk"), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, favorites), QStringList({"zeta", "Alpha", "mid"}));

    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites + "\\Alpha", "Title", "Doc 1"),
              ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites + "\\Alpha", "Href", "m1/a.pdf"),
              ERROR_SUCCESS);
    // Setting a value that already exists replaces it, as the query below shows.
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites + "\\Alpha", "Title", "Doc 2"),
              ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites + "\\Alpha", "Title"), "Doc 2");
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites + "\\Alpha", "Href"), "m1/a.pdf");

    // The file is plain JSON that a later run reads back.
    QJsonParseError error;
    // Only parsing is checked here; the layout of the document is not fixed by this test.
    QJsonDocument::fromJson(contents(file), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);

    // The machine root is a file of its own.
    EXPECT_EQ(RegistryStore::openKey(HKEY_LOCAL_MACHINE, favorites), ERROR_FILE_NOT_FOUND);

    // Deleting a key keeps the order of its remaining siblings.
    EXPECT_EQ(RegistryStore::deleteKey(HKEY_CURRENT_USER, favorites + "\\Alpha"), ERROR_SUCCESS);
    EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, favorites + "\\Alpha"),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, favorites), QStringList({"zeta", "mid"}));
    // A key created again goes to the end of the list.
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\alpha"), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, favorites), QStringList({"zeta", "mid", "alpha"}));
    // The re-created key starts with no values, even though a key of the same name in other case
    // held a Title before it was deleted.
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites + "\\alpha", "Title"), "<error 2>");
}

TEST_F(RegistryStoreTest, ChangesMadeByAnotherProcessAreSeenAtOnce)
{
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "first"),
              ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "first");

    // Another viewer rewrites the file: same size, same moment, other text.
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    QByteArray data = contents(file);
    data.replace("\"first\"", "\"other\"");
    // The rewritten file has the same length and may share the old time stamp, so the store must
    // reread the file on each call rather than trust its size or time.
    writeFile(file, data);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "other");
    // A write starts from the file as it now stands, so the other process's 'other' survives the
    // new Href value.
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Href", "a.pdf"),
              ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "other");
}

TEST_F(RegistryStoreTest, MissingKeysAndValuesDifferFromEmptyOnes)
{
    // Seeded with a stale name to show that a failed listing clears the list.
    QStringList names{"stale"};
    EXPECT_EQ(RegistryStore::enumSubKeys(HKEY_CURRENT_USER, favorites, names),
              ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(names.isEmpty());
    // Setting a value needs its key to exist; the key is never made for it.
    EXPECT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "x"),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "<error 2>");

    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, favorites).isEmpty());
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "<error 2>");

    // An empty value is stored like any other and differs from a missing one.
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", ""), ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "");
    // Creating an existing key keeps what it holds.
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "");
}

TEST_F(RegistryStoreTest, PathsAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, "Software\\Tolk\\Brindlemoor"),
              ERROR_SUCCESS);
    // Leading, doubled and trailing backslashes are ignored, and each part matches an existing key
    // in any case, so only New is added.
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, "\\SOFTWARE\\\\tolk\\BRINDLEMOOR\\New\\"),
              ERROR_SUCCESS);
    // An empty path names the root, and each listed name keeps the spelling it was created with.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, ""), QStringList{"Software"});
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, "software"), QStringList{"Tolk"});
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, "software\\TOLK\\brindlemoor"), QStringList{"New"});

    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, "software\\tolk", "Default Folder", "a"),
              ERROR_SUCCESS);
    // The second write changes only the value. The name keeps its first spelling, and that
    // spelling is what reaches the file.
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, "Software\\Tolk", "DEFAULT FOLDER", "b"),
              ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, "SOFTWARE\\TOLK\\", "default folder"), "b");
    const QByteArray file = contents(RegistryStore::storeFile(HKEY_CURRENT_USER));
    EXPECT_TRUE(file.contains("\"Default Folder\"")) << file.constData();
    EXPECT_FALSE(file.contains("DEFAULT FOLDER")) << file.constData();
}

TEST_F(RegistryStoreTest, HoldsLongValuesAndManyLongSubkeyNames)
{
    // Grows past 5000 characters of non-ASCII letters, quotes and backslashes, which the JSON text
    // must escape, and ends with a NUL that must survive the round trip.
    QString longValue;
    for (int i = 0; longValue.size() < 5000; ++i)
        longValue +=
            QStringLiteral("Zeile %1: \u00e4\u00f6\u00fc \u4e2d\u6587 \"quoted\" \\ ").arg(i);
    longValue += QChar(0) + QStringLiteral("after a NUL");
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Long", longValue),
              ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Long"), longValue);

    QStringList expected;
    for (int i = 0; i < 500; ++i) {
        // Each name is the number padded on the left with 'k' to 200 characters; for example, 7
        // becomes 199 k's followed by '7'. Five hundred of them check size and creation order
        // together.
        const QString name = QStringLiteral("%1").arg(i, 200, 10, QLatin1Char('k'));
        expected.append(name);
        ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\" + name),
                  ERROR_SUCCESS)
            << i;
    }
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, favorites), expected);
    // Upper case changes only the padding letters, so this finds the last key by a
    // case-insensitive match.
    EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, favorites + "\\" + expected[499].toUpper()),
              ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, DeleteRefusesKeysWithSubkeysMissingKeysAndTheRoot)
{
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\Doc"), ERROR_SUCCESS);
    // A key that has subkeys cannot be deleted, a missing key gives not-found, and the root is
    // refused outright.
    EXPECT_EQ(RegistryStore::deleteKey(HKEY_CURRENT_USER, favorites), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryStore::deleteKey(HKEY_CURRENT_USER, favorites + "\\Other"),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegistryStore::deleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, favorites), QStringList{"Doc"});
    // Deletion matches names in any case. Once Doc is gone, its parent can be deleted too.
    EXPECT_EQ(RegistryStore::deleteKey(HKEY_CURRENT_USER, favorites + "\\DOC"), ERROR_SUCCESS);
    EXPECT_EQ(RegistryStore::deleteKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, "Software\\Tolk\\Brindlemoor"), QStringList{});
}

TEST_F(RegistryStoreTest, UnknownRootsAreInvalidHandles)
{
    // A root value that the store does not know. Every call rejects it the same way, and it has no
    // file.
    const long bogus = 0x80000003;
    QString value;
    QStringList names;
    EXPECT_EQ(RegistryStore::openKey(bogus, favorites), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegistryStore::createKey(bogus, favorites), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegistryStore::queryValue(bogus, favorites, "x", value), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegistryStore::setValue(bogus, favorites, "x", "y"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegistryStore::enumSubKeys(bogus, favorites, names), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegistryStore::deleteKey(bogus, favorites), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(RegistryStore::isWritable(bogus));
    EXPECT_TRUE(RegistryStore::storeFile(bogus).isEmpty());
}

TEST_F(RegistryStoreTest, ReadOnlyMachineRootIsReadButNeverChanged)
{
    const QString key = QStringLiteral("Software\\Tolk\\Brindlemoor\\Validator");
    // Filled while still writable, to be read back after the root is made read-only.
    ASSERT_EQ(RegistryStore::createKey(HKEY_LOCAL_MACHINE, key + "\\Sub"), ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_LOCAL_MACHINE, key, "Default folder", "/data"),
              ERROR_SUCCESS);
    const QByteArray before = contents(RegistryStore::storeFile(HKEY_LOCAL_MACHINE));

    // Makes only the machine root read-only; the user root stays writable.
    RegistryStore::setReadOnlyForTesting(HKEY_LOCAL_MACHINE, true);
    EXPECT_FALSE(RegistryStore::isWritable(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(RegistryStore::isWritable(HKEY_CURRENT_USER));
    EXPECT_EQ(RegistryStore::openKey(HKEY_LOCAL_MACHINE, key), ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_LOCAL_MACHINE, key, "Default folder"), "/data");
    EXPECT_EQ(subkeys(HKEY_LOCAL_MACHINE, key), QStringList{"Sub"});
    // Opening for writing is refused even for a key that exists.
    EXPECT_EQ(RegistryStore::createKey(HKEY_LOCAL_MACHINE, key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryStore::createKey(HKEY_LOCAL_MACHINE, key + "\\New"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryStore::setValue(HKEY_LOCAL_MACHINE, key, "Default folder", "/other"),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryStore::deleteKey(HKEY_LOCAL_MACHINE, key + "\\Sub"), ERROR_ACCESS_DENIED);
    // None of the refused calls changed the file's bytes.
    EXPECT_EQ(contents(RegistryStore::storeFile(HKEY_LOCAL_MACHINE)), before);
}

TEST_F(RegistryStoreTest, RootWhoseFolderCannotBeMadeIsReadOnlyAndEmpty)
{
    // The folder would have to be made below a regular file.
    const QString plainFile = registry.filePath("plain");
    writeFile(plainFile, "not a folder");
    // The machine file would lie below a regular file, so its folder can never be made.
    TemporaryRegistry::useFiles(registry.filePath("user.json"),
                                plainFile + "/etc/machine-registry.json");

    EXPECT_FALSE(RegistryStore::isWritable(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(RegistryStore::isWritable(HKEY_CURRENT_USER));
    EXPECT_EQ(RegistryStore::openKey(HKEY_LOCAL_MACHINE, favorites), ERROR_FILE_NOT_FOUND);
    // Even the empty path, which names the root itself, is refused for writing.
    EXPECT_EQ(RegistryStore::createKey(HKEY_LOCAL_MACHINE, favorites), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryStore::createKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
    // The regular file in the way is left untouched.
    EXPECT_EQ(contents(plainFile), "not a folder");
}

TEST_F(RegistryStoreTest, InterruptedWriteKeepsTheOldSettings)
{
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "old"), ERROR_SUCCESS);
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    const QByteArray before = contents(file);

    // Two ways a write can fail. Each is switched on around the writes and off again before the
    // state is checked.
    const struct {
        const char* name;
        std::function<void(bool)> fail;
    } failures[] = {
        {"a write cut short", [](bool on) { RegistryStore::setWriteFailureForTesting(on); }},
        // As a network drive reports a write that failed late.
        {"a close that reports a failed write",
         [](bool on) { setCloseErrorForTesting(on ? EIO : 0); }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Both changing a value and creating a key must report a write fault while the failure is
        // on.
        failure.fail(true);
        EXPECT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "new"),
                  ERROR_WRITE_FAULT);
        EXPECT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\Doc"),
                  ERROR_WRITE_FAULT);
        failure.fail(false);

        // The file keeps its old bytes, and reading still gives the old value and no subkeys.
        EXPECT_EQ(contents(file), before);
        EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "old");
        EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, favorites).isEmpty());
        // No half-written temporary file is left beside the store.
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(file).fileName()});
    }
}

TEST_F(RegistryStoreTest, DamagedFileReadsEmptyAndIsBackedUpBeforeAWrite)
{
    const QByteArray damaged[] = {
        "{\"subkeys\": [{\"name\": \"Software\", \"key\": {", // cut short
        "[1, 2, 3]",                                          // not an object
        "{\"subkeys\": 5}",                                   // wrong type
        "{\"values\": {\"a\": \"x\", \"A\": \"y\"}}",         // same name twice
        "{\"subkeys\": [{\"name\": \"\", \"key\": {}}]}",     // nameless key
        "{\"values\": {\"n\": 1}}",                           // a number, not text
    };
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    int round = 0;
    for (const QByteArray& data : damaged) {
        SCOPED_TRACE(data.constData());
        ++round;
        // Clears the folder so that backups from the previous round do not carry over.
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
        writeFile(file, data);

        // A damaged file reads as an empty root, yet the root stays writable.
        EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, "Software"), ERROR_FILE_NOT_FOUND);
        EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, "").isEmpty());
        EXPECT_TRUE(RegistryStore::isWritable(HKEY_CURRENT_USER));
        EXPECT_EQ(contents(file), data); // reading never rewrites it

        // The first write saves the damaged bytes as '.corrupt' before replacing the file.
        ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
        EXPECT_EQ(contents(file + ".corrupt"), data);
        ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "fresh"),
                  ERROR_SUCCESS);
        EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "fresh");
        EXPECT_FALSE(QFile::exists(file + ".corrupt.2")); // only the damaged file is kept

        // A second damage keeps the first backup too.
        writeFile(file, "garbage " + QByteArray::number(round));
        ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
        EXPECT_EQ(contents(file + ".corrupt"), data);
        // The second damaged file goes to '.corrupt.2', so the first backup is not overwritten.
        EXPECT_EQ(contents(file + ".corrupt.2"), "garbage " + QByteArray::number(round));
    }
}

TEST_F(RegistryStoreTest, UnreadableFileIsNeverReplaced)
{
    // A folder where the file should be cannot be read, nor replaced.
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    // Puts a folder where the store file should be.
    ASSERT_TRUE(QDir().mkpath(file));
    // Reading the root still succeeds, with the unreadable file seen as an empty store.
    EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, ""), ERROR_SUCCESS);
    EXPECT_FALSE(RegistryStore::isWritable(HKEY_CURRENT_USER));
    // Writing is refused, and the folder stays in place.
    EXPECT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(QFileInfo(file).isDir());
}

TEST_F(RegistryStoreTest, FileTheUserCannotReadIsNeverReplaced)
{
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\kept"), ERROR_SUCCESS);
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    const QByteArray before = contents(file);
    // Writable, so nothing but the store itself stops a replacement.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::WriteOwner));
    // Inside, the store cannot read the write-only file, so it shows no keys and refuses to write
    // rather than replace content it could not read.
    runAsOrdinaryUser({registry.path()}, [&] {
        EXPECT_EQ(RegistryStore::openKey(HKEY_CURRENT_USER, favorites), ERROR_FILE_NOT_FOUND);
        EXPECT_FALSE(RegistryStore::isWritable(HKEY_CURRENT_USER));
        EXPECT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\new"),
                  ERROR_ACCESS_DENIED);
    });
    // Read permission is given back first, so the file can be read for the comparison.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_TRUE(contents(file) == before) << "the file was replaced";
}

TEST_F(RegistryStoreTest, WritersInSeveralProcessesLoseNoKey)
{
    // Four child processes write at the same time, each creating 40 keys whose Title equals the
    // key's path.
    constexpr int kProcesses = 4;
    constexpr int kKeys = 40;
    const auto keyOf = [](int process, int n) {
        return favorites + QStringLiteral("\\p%1-%2").arg(process).arg(n);
    };
    const auto reportOf = [&](int process) {
        return registry.filePath(QStringLiteral("written-%1").arg(process));
    };
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int process = 0; process < kProcesses; ++process) {
        writers.push_back(std::make_unique<ChildProcess>([&, process] {
            QFile report(reportOf(process));
            ASSERT_TRUE(report.open(QIODevice::WriteOnly));
            for (int n = 0; n < kKeys; ++n) {
                const QString key = keyOf(process, n);
                // Only what is reported as written must be kept.
                if (RegistryStore::createKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS &&
                    RegistryStore::setValue(HKEY_CURRENT_USER, key, "Title", key) == ERROR_SUCCESS)
                    report.write(key.toUtf8() + '\n');
            }
        }));
    }
    for (const auto& writer : writers)
        EXPECT_EQ(writer->wait(), 0);
    QStringList written;
    for (int process = 0; process < kProcesses; ++process)
        written += QString::fromUtf8(contents(reportOf(process))).split(u'\n', Qt::SkipEmptyParts);
    // At least half of the 160 attempts must succeed, so a store that fails every write under
    // contention does not pass.
    EXPECT_GE(written.size(), kProcesses * kKeys / 2);
    int lost = 0;
    // Every key reported as written must read back with its own path as its Title. An update lost
    // when writes overlap is counted here.
    for (const QString& key : written)
        lost += query(HKEY_CURRENT_USER, key, "Title") == key ? 0 : 1;
    EXPECT_EQ(lost, 0) << "of " << written.size();
}

TEST_F(RegistryStoreTest, LockHeldByAnotherProcessDelaysNoReadAndFailsWritesOpenly)
{
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "kept"),
              ERROR_SUCCESS);
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    const QString locked = registry.filePath("locked");
    // A stopped viewer: it holds the lock and does nothing more.
    ChildProcess holder([&] {
        // Takes the store's lock file, then signals that it is ready by creating a marker file,
        // and sleeps for ever.
        QLockFile lock(file + ".lock");
        ASSERT_TRUE(lock.lock());
        QFile(locked).open(QIODevice::WriteOnly);
        for (;;)
            ::pause();
    });
    // Waits for the marker, so the lock is surely held before the writes below.
    ASSERT_TRUE(testing::eventually([&] { return QFileInfo::exists(locked); }));

    // Opening an existing key for writing changes nothing, so it does not wait.
    EXPECT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "kept");
    // A write waiting for ever would hold the test until it is stopped.
    EXPECT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "lost"),
              ERROR_WRITE_FAULT);
    // Creating a new key is also a change, so it fails in the same way.
    EXPECT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites + "\\new"), ERROR_WRITE_FAULT);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "kept");

    // The lock of a process that ended is no obstacle.
    holder.kill();
    // With the holder killed, the write takes its lock and succeeds.
    EXPECT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "after"),
              ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), "after");
}

// The time of a lock file is the file system's, which on a network drive may differ from this
// machine's clock by far: a live writer's lock holds whatever its time says, and a lock left
// by a writer on another machine is judged by the file system's own clock.
TEST_F(RegistryStoreTest, LocksAreJudgedByTheirHolderOrTheFileSystemsClockNotThisMachines)
{
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, favorites), ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "kept"),
              ERROR_SUCCESS);
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    const QString lockFile = file + ".lock";
    // The lock as a network drive may show it to other machines: the same file, without the
    // lock the local system keeps on it for its holder.
    const auto dropLocalLock = [&] {
        ASSERT_TRUE(QFile::copy(lockFile, lockFile + ".copy"));
        // Renames the copy over the original, so the path names a new file with the same text.
        ASSERT_EQ(::rename(QFile::encodeName(lockFile + ".copy").constData(),
                           QFile::encodeName(lockFile).constData()),
                  0);
    };
    // Moves the lock's time from when the file system wrote it: that clock, not this one.
    const auto moveTime = [&](qint64 seconds) {
        QFile lock(lockFile);
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        // The new time is the file's own written time moved by the given seconds, so the shift
        // does not depend on this machine's clock.
        const QDateTime written = lock.fileTime(QFileDevice::FileModificationTime);
        ASSERT_TRUE(lock.setFileTime(written.addSecs(seconds), QFileDevice::FileModificationTime));
    };
    // Another machine's writer, as its lock names it.
    const auto writeForeignLock = [&] {
        QFile lock(lockFile);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Names a holder on another machine, so this machine cannot check whether that holder
        // still runs.
        lock.write("4242\nvarnolet\nanother-machine\nanother-machine-id\nanother-boot\n");
    };

    // A live writer's lock holds however far its time is moved. A foreign lock is taken only once
    // its time, by the file system's clock, is old enough, as an hour is here.
    const struct {
        const char* name;
        bool live;    // held by a writer of this machine that still runs
        qint64 moved; // seconds
        bool taken;
    } rows[] = {
        {"a live writer's lock from far in the past", true, -3600, false},
        {"a live writer's lock from far in the future", true, 3600, false},
        {"another machine's lock written just now", false, 0, false},
        {"another machine's lock left an hour ago", false, -3600, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QLockFile held(lockFile);
        if (row.live) {
            // tryLock(0) takes the lock without waiting. The local lock is then dropped, leaving
            // only the file.
            ASSERT_TRUE(held.tryLock(0));
            dropLocalLock();
        } else {
            writeForeignLock();
        }
        moveTime(row.moved);
        const long written = RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "new");
        EXPECT_EQ(written, row.taken ? ERROR_SUCCESS : ERROR_WRITE_FAULT);
        EXPECT_EQ(query(HKEY_CURRENT_USER, favorites, "Title"), row.taken ? "new" : "kept");
        // A lock taken by the store is released after its write, so the file exists only when the
        // write was refused.
        EXPECT_NE(QFileInfo::exists(lockFile), row.taken);
        // Cleans up before the next row: releases the lock, removes any leftover lock file, and
        // restores 'kept'.
        held.unlock();
        QFile::remove(lockFile);
        ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, favorites, "Title", "kept"),
                  ERROR_SUCCESS);
    }
}

TEST_F(RegistryStoreTest, KeyPathsDeeperThanTheFileCanHoldAreRefused)
{
    // Builds a path of depth parts, each 'k'; for example, depth 3 gives 'k\k\k'.
    const auto pathOf = [](int depth) {
        QStringList parts;
        for (int n = 0; n < depth; ++n)
            parts.append(QStringLiteral("k"));
        return parts.join(u'\\');
    };
    // 256 levels is accepted and written.
    ASSERT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, pathOf(256)), ERROR_SUCCESS);
    ASSERT_EQ(RegistryStore::setValue(HKEY_CURRENT_USER, pathOf(256), "Title", "deep"),
              ERROR_SUCCESS);
    const QString file = RegistryStore::storeFile(HKEY_CURRENT_USER);
    const QByteArray before = contents(file);
    // Deeper paths give ERROR_BADKEY and leave the file alone, even at 100000 levels.
    for (const int depth : {257, 400, 100000})
        EXPECT_EQ(RegistryStore::createKey(HKEY_CURRENT_USER, pathOf(depth)), ERROR_BADKEY)
            << depth;
    EXPECT_TRUE(contents(file) == before) << "the file was rewritten";
    // Read back from the file itself, as another process would.
    writeFile(file, before + "\n");
    // The appended newline changes the file, so the store reads it again, and 256 levels must
    // still load.
    EXPECT_EQ(query(HKEY_CURRENT_USER, pathOf(256), "Title"), "deep");
}

TEST_F(RegistryStoreTest, DefaultLocationsWithoutOverrides)
{
    // Clears both override variables, so only XDG_CONFIG_HOME decides where the user file goes.
    qunsetenv("RORADIVOD_USER_REGISTRY");
    qunsetenv("RORADIVOD_MACHINE_REGISTRY");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Points the user configuration home into the test folder. The machine file keeps its fixed
    // path.
    qputenv("XDG_CONFIG_HOME", registry.filePath("xdg").toUtf8());
    EXPECT_EQ(RegistryStore::storeFile(HKEY_CURRENT_USER),
              registry.filePath("xdg/roradivod/user-registry.json"));
    EXPECT_EQ(RegistryStore::storeFile(HKEY_LOCAL_MACHINE),
              QStringLiteral("/etc/roradivod/machine-registry.json"));
    // Restores the earlier value for the tests that follow.
    qputenv("XDG_CONFIG_HOME", configHome);
}

} // namespace
} // namespace rv
