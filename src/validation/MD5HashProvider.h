#pragma once

#include "ISponsorObject.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace rv {

// The MD5 of a file as 32 lower-case hexadecimal digits. Files are read in pieces, so any
// size hashes with flat memory. The platform's MD5 is used when it is available, else the
// built-in one; both pump pending messages while they work, and a sponsor can cancel.
class MD5HashProvider : public ISponsorObject {
public:
    enum class Engine { Platform, BuiltIn };

    // Engine::BuiltIn skips the platform's MD5 (what happens when it is not available).
    explicit MD5HashProvider(Engine preferred = Engine::Platform);

    // The file's digest, or "" when cancelled. Raises AutomationError when the file cannot
    // be opened or read, or the platform's MD5 fails; no partial digest is ever returned.
    QString calcFileMD5(const QString& path);
    // The same for a file the caller opened, read from where it stands to its end.
    QString calcMD5(QFile& file);
    // The same for an open descriptor of a regular file of that size (it may have grown).
    QString calcMD5(int descriptor, qint64 size);

    // The built-in digest of the bytes, or "" when cancelled.
    QString CalcMD5(QByteArrayView bytes);

    // The provider's own cancel question: the sponsor's answer, or False without one.
    bool IsCanceled() override;

    // Not owned; must outlive the provider's computations.
    void setSponsor(ISponsorObject* sponsor) { sponsor_ = sponsor; }
    // Off on a worker thread: only the thread that owns the window may pump its messages.
    // The sponsor is still asked as often.
    void setPumpsMessages(bool pumps) { pumps_ = pumps; }

private:
    ISponsorObject* sponsor_ = nullptr;
    bool pumps_ = true;
    Engine preferred_;
};

} // namespace rv
