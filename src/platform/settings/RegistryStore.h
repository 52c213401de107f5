#pragma once

#include "platform/settings/RegistryKey.h"

#include <QString>
#include <QStringList>

namespace rv {

// Root handles, with the original values.
inline constexpr long HKEY_CURRENT_USER = static_cast<long>(0x80000001);
inline constexpr long HKEY_LOCAL_MACHINE = static_cast<long>(0x80000002);

// Result codes, with the original values.
enum RegistryResult : long {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_WRITE_FAULT = 29,
    ERROR_MORE_DATA = 234,
    ERROR_BADKEY = 1010,
    ERROR_NO_MORE_ITEMS = 259,
};

// The settings store in place of the registry: two roots, each one file. The current
// user's lives under the user's configuration folder (or $RORADIVOD_USER_REGISTRY), the
// local machine's in a machine-wide folder (or $RORADIVOD_MACHINE_REGISTRY) and is
// read-only when that file cannot be written. Keys are "\"-separated paths, matched
// case-insensitively and kept with their first spelling; they hold subkeys and string
// values. Every write replaces the file atomically, so a failed write loses nothing that
// was stored before.
class RegistryStore {
public:
    // Opens an existing key; ERROR_FILE_NOT_FOUND when it is missing.
    static long openKey(long root, const QString& keyPath);
    // Opens the key for writing, creating it and its parents when missing.
    // ERROR_ACCESS_DENIED when the root is read-only (even when the key exists);
    // ERROR_BADKEY for a path of more than 256 keys, which the file could not hold.
    static long createKey(long root, const QString& keyPath);
    static long queryValue(long root, const QString& keyPath, const QString& valueName,
                           QString& value);
    static long setValue(long root, const QString& keyPath, const QString& valueName,
                         const QString& value);
    // Names of the key's direct subkeys, in the order they were created.
    static long enumSubKeys(long root, const QString& keyPath, QStringList& names);
    // The key with everything below it, as one read of the store sees it.
    static long readKey(long root, const QString& keyPath, RegistryKey& key);
    // Deletes a key that has no subkeys; ERROR_ACCESS_DENIED when it has some.
    static long deleteKey(long root, const QString& keyPath);
    static bool isWritable(long root);
    // The file that holds a root.
    static QString storeFile(long root);

    // Test hooks (tests run as the superuser, so file permissions cannot stand in for
    // these). A root made read-only refuses writes as one whose file cannot be written
    // does. With write failure on, every write stops half-way through the new data, as an
    // interrupted write would, and reports ERROR_WRITE_FAULT.
    static void setReadOnlyForTesting(long root, bool readOnly);
    static void setWriteFailureForTesting(bool fail);
};

} // namespace rv
