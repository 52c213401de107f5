#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace rv {

// Points both roots of the settings store at files in a fresh temporary folder while it
// lives, so every test starts from an empty store even when a test program runs its tests
// in one process (or repeats them). Afterwards the previous files are in force again and
// the store's test switches (read-only roots, failing writes) are off.
class TemporaryRegistry {
public:
    TemporaryRegistry();
    ~TemporaryRegistry();
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

    bool isValid() const { return folder_.isValid(); }
    // The temporary folder that holds both files.
    QString path() const { return folder_.path(); }
    // A path inside the temporary folder.
    QString filePath(const QString& name) const { return folder_.filePath(name); }
    // Points the roots at other files.
    static void useFiles(const QString& user, const QString& machine);

private:
    QTemporaryDir folder_;
    std::optional<QByteArray> savedUser_; // nothing when it was not set
    std::optional<QByteArray> savedMachine_;
};

} // namespace rv
