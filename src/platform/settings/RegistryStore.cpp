#include "platform/settings/RegistryStore.h"

#include "platform/automation/AutomationError.h"
#include "platform/files/SafeFileCopy.h"
#include "platform/files/SharedFileLock.h"
#include "platform/settings/RegistryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>

namespace rv {

namespace {

// Every access reads the file anew, so two objects (or two processes) never work on stale
// copies; the lock keeps a read-change-write of one thread whole.
QMutex& storeLock()
{
    static QMutex lock;
    return lock;
}

struct TestHooks {
    bool userReadOnly = false;
    bool machineReadOnly = false;
    bool writeFailure = false;
};

TestHooks& testHooks()
{
    static TestHooks hooks;
    return hooks;
}

// Deeper keys are refused: the file form nests three levels per key and a reader stops at
// about a thousand, so a much deeper key would make the whole file unreadable.
constexpr qsizetype kMaxKeyDepth = 256;

// How long a write waits for another process's lock. Held only for one read-change-write,
// the lock is never held long by a healthy process.
constexpr int kLockWaitMs = 1000;

bool isKnownRoot(long root)
{
    return root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE;
}

bool readOnlyForTesting(long root)
{
    return root == HKEY_CURRENT_USER ? testHooks().userReadOnly : testHooks().machineReadOnly;
}

enum class FileState { Missing, Good, Corrupt, Unreadable };

struct LoadedRoot {
    RegistryKey tree;
    FileState state = FileState::Missing;
};

using SharedRoot = std::shared_ptr<const LoadedRoot>;

LoadedRoot parseRoot(const QByteArray& data)
{
    LoadedRoot loaded;
    loaded.state = FileState::Good;
    if (data.trimmed().isEmpty())
        return loaded;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    std::optional<RegistryKey> tree;
    if (parseError.error == QJsonParseError::NoError && document.isObject())
        tree = RegistryKey::fromJson(document.object());
    if (tree)
        loaded.tree = std::move(*tree);
    else
        loaded.state = FileState::Corrupt;
    return loaded;
}

// The last parse of each file, used again while the file holds the same bytes: reading a
// large store is cheap, parsing it for every value read is not.
struct ParsedFile {
    QByteArray data;
    SharedRoot root;
};

std::map<QString, ParsedFile>& parsedFiles()
{
    static std::map<QString, ParsedFile> files;
    return files;
}

void rememberParse(const QString& file, const QByteArray& data, LoadedRoot loaded)
{
    parsedFiles()[file] = ParsedFile{data, std::make_shared<const LoadedRoot>(std::move(loaded))};
}

// A damaged or unreadable file reads as an empty store; what it holds stays on disk.
SharedRoot loadRoot(const QString& file)
{
    LoadedRoot loaded;
    if (!QFileInfo::exists(file))
        return std::make_shared<const LoadedRoot>(std::move(loaded));
    QFile input(file);
    QByteArray data;
    if (input.open(QIODevice::ReadOnly))
        data = input.readAll();
    if (!input.isOpen() || input.error() != QFileDevice::NoError) {
        loaded.state = FileState::Unreadable;
        return std::make_shared<const LoadedRoot>(std::move(loaded));
    }
    const auto cached = parsedFiles().find(file);
    if (cached != parsedFiles().end() && cached->second.data == data)
        return cached->second.root;
    rememberParse(file, data, parseRoot(data));
    return parsedFiles()[file].root;
}

// Opens the replacement of the file; false when the root cannot be written.
bool openReplacement(QSaveFile& output)
{
    const QFileInfo info(output.fileName());
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return output.open(QIODevice::WriteOnly);
}

bool canReplace(const QString& file)
{
    QSaveFile probe(file);
    if (!openReplacement(probe))
        return false;
    probe.cancelWriting();
    return true;
}

// Keeps a damaged file's bytes under a name of their own before the file is replaced.
bool backUpCorrupt(const QString& file)
{
    QString backup = file + QStringLiteral(".corrupt");
    for (int n = 2; QFileInfo::exists(backup); ++n)
        backup = file + QStringLiteral(".corrupt.") + QString::number(n);
    return !resumeNext([&] { copyFileReplacing(file, backup); });
}

// The file a write replaces: a store kept elsewhere through a link stays there.
QString replacedFile(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isSymLink())
        return file;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? file : target;
}

long writeRoot(const QString& file, LoadedRoot loaded)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return ERROR_ACCESS_DENIED;
    if (loaded.state == FileState::Corrupt && !backUpCorrupt(file))
        return ERROR_WRITE_FAULT;
    const QByteArray data = QJsonDocument(loaded.tree.toJson()).toJson(QJsonDocument::Indented);
    // Every write, the flush and the close are checked: a full disk keeps the old file.
    std::unique_ptr<ReplacingFile> output;
    if (resumeNext([&] {
            output = std::make_unique<ReplacingFile>(replacedFile(file), ReplacingFile::KeepMode);
        }))
        return ERROR_ACCESS_DENIED;
    if (testHooks().writeFailure) {
        output->write(data.constData(), data.size() / 2);
        return ERROR_WRITE_FAULT; // the partial file goes with output
    }
    const bool written = output->write(data.constData(), data.size());
    if (resumeNext([&] { output->commit(written ? 0 : (errno != 0 ? errno : EIO)); }))
        return ERROR_WRITE_FAULT;
    loaded.state = FileState::Good;
    rememberParse(file, data, std::move(loaded));
    return ERROR_SUCCESS;
}

// What a change did to the tree: a result code, and whether there is anything to write.
struct Change {
    long result = ERROR_SUCCESS;
    bool changed = false;
};

long readRoot(long root, const std::function<long(const RegistryKey&)>& read)
{
    if (!isKnownRoot(root))
        return ERROR_INVALID_HANDLE;
    QMutexLocker locker(&storeLock());
    return read(loadRoot(RegistryStore::storeFile(root))->tree);
}

long changeRoot(long root, const std::function<Change(RegistryKey&)>& change)
{
    if (!isKnownRoot(root))
        return ERROR_INVALID_HANDLE;
    QMutexLocker locker(&storeLock());
    const QString file = RegistryStore::storeFile(root);
    // A second viewer may change the same file at the same time; neither change may undo
    // the other.
    SharedFileLock fileLock(file + QStringLiteral(".lock"));
    if (!readOnlyForTesting(root) && QDir().mkpath(QFileInfo(file).absolutePath()) &&
        !fileLock.lockWithin(kLockWaitMs))
        return ERROR_WRITE_FAULT;
    LoadedRoot loaded = *loadRoot(file);
    const Change outcome = change(loaded.tree);
    if (outcome.result != ERROR_SUCCESS)
        return outcome.result;
    // Writing over a file that could not be read would lose what it holds.
    if (readOnlyForTesting(root) || loaded.state == FileState::Unreadable)
        return ERROR_ACCESS_DENIED;
    if (!outcome.changed)
        return canReplace(file) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    return writeRoot(file, std::move(loaded));
}

} // namespace

long RegistryStore::openKey(long root, const QString& keyPath)
{
    return readRoot(root, [&](const RegistryKey& tree) {
        return tree.find(registryPathParts(keyPath)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

long RegistryStore::createKey(long root, const QString& keyPath)
{
    const QStringList parts = registryPathParts(keyPath);
    if (parts.size() > kMaxKeyDepth)
        return isKnownRoot(root) ? ERROR_BADKEY : ERROR_INVALID_HANDLE;
    // An existing key changes nothing: answered without the other processes' lock, as the
    // file is only ever replaced whole.
    if (openKey(root, keyPath) == ERROR_SUCCESS)
        return isWritable(root) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    return changeRoot(root, [&](RegistryKey& tree) {
        if (tree.find(parts))
            return Change{ERROR_SUCCESS, false};
        RegistryKey* key = &tree;
        for (const QString& part : parts)
            key = &key->ensureSubkey(part);
        return Change{ERROR_SUCCESS, true};
    });
}

long RegistryStore::queryValue(long root, const QString& keyPath, const QString& valueName,
                               QString& value)
{
    return readRoot(root, [&](const RegistryKey& tree) {
        const RegistryKey* key = tree.find(registryPathParts(keyPath));
        const QString* data = key ? key->findValue(valueName) : nullptr;
        if (!data)
            return ERROR_FILE_NOT_FOUND;
        value = *data;
        return ERROR_SUCCESS;
    });
}

long RegistryStore::setValue(long root, const QString& keyPath, const QString& valueName,
                             const QString& value)
{
    return changeRoot(root, [&](RegistryKey& tree) {
        RegistryKey* key = tree.find(registryPathParts(keyPath));
        if (!key)
            return Change{ERROR_FILE_NOT_FOUND, false};
        key->setValue(valueName, value);
        return Change{ERROR_SUCCESS, true};
    });
}

long RegistryStore::enumSubKeys(long root, const QString& keyPath, QStringList& names)
{
    names.clear();
    return readRoot(root, [&](const RegistryKey& tree) {
        const RegistryKey* key = tree.find(registryPathParts(keyPath));
        if (!key)
            return ERROR_FILE_NOT_FOUND;
        for (const RegistryKey& subkey : key->subkeys)
            names.append(subkey.name);
        return ERROR_SUCCESS;
    });
}

long RegistryStore::readKey(long root, const QString& keyPath, RegistryKey& key)
{
    return readRoot(root, [&](const RegistryKey& tree) {
        const RegistryKey* found = tree.find(registryPathParts(keyPath));
        if (!found)
            return ERROR_FILE_NOT_FOUND;
        key = *found;
        return ERROR_SUCCESS;
    });
}

long RegistryStore::deleteKey(long root, const QString& keyPath)
{
    return changeRoot(root, [&](RegistryKey& tree) {
        QStringList parts = registryPathParts(keyPath);
        const RegistryKey* key = tree.find(parts);
        if (!key)
            return Change{ERROR_FILE_NOT_FOUND, false};
        // The root itself cannot be deleted, nor a key that still has subkeys.
        if (parts.isEmpty() || !key->subkeys.empty())
            return Change{ERROR_ACCESS_DENIED, false};
        const QString name = parts.takeLast();
        tree.find(parts)->removeSubkey(name);
        return Change{ERROR_SUCCESS, true};
    });
}

bool RegistryStore::isWritable(long root)
{
    if (!isKnownRoot(root))
        return false;
    QMutexLocker locker(&storeLock());
    if (readOnlyForTesting(root))
        return false;
    const QString file = storeFile(root);
    return loadRoot(file)->state != FileState::Unreadable && canReplace(file);
}

QString RegistryStore::storeFile(long root)
{
    if (root == HKEY_CURRENT_USER) {
        const QString overridden = qEnvironmentVariable("RORADIVOD_USER_REGISTRY");
        if (!overridden.isEmpty())
            return overridden;
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/roradivod/user-registry.json");
    }
    if (root == HKEY_LOCAL_MACHINE) {
        const QString overridden = qEnvironmentVariable("RORADIVOD_MACHINE_REGISTRY");
        if (!overridden.isEmpty())
            return overridden;
        return QStringLiteral("/etc/roradivod/machine-registry.json");
    }
    return {};
}

void RegistryStore::setReadOnlyForTesting(long root, bool readOnly)
{
    QMutexLocker locker(&storeLock());
    if (root == HKEY_CURRENT_USER)
        testHooks().userReadOnly = readOnly;
    else if (root == HKEY_LOCAL_MACHINE)
        testHooks().machineReadOnly = readOnly;
}

void RegistryStore::setWriteFailureForTesting(bool fail)
{
    QMutexLocker locker(&storeLock());
    testHooks().writeFailure = fail;
}

} // namespace rv
