#include "MD5HashProvider.h"

#include "BuiltinMd5.h"
#include "platform/AutomationError.h"
#include "platform/CryptoMd5.h"
#include "platform/ModalSeam.h"
#include "platform/PumpClock.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace rv {

namespace {

constexpr int kErrDeviceIO = 57;
// Long enough to cost nothing against the hashing, short enough to keep the window live.
constexpr qint64 kPumpIntervalMs = 50;
constexpr qsizetype kPieceSize = 1 << 20;

using Digest = std::array<std::uint8_t, 16>;

QString hexText(const Digest& digest)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), 16).toHex());
}

// Pumps messages and asks the sponsor at most every kPumpIntervalMs; True means stop.
class SponsorClock {
public:
    SponsorClock(ISponsorObject& sponsor, bool pumps) : sponsor_(sponsor), pumps_(pumps) {}
    bool pumpAndAsk()
    {
        if (pumps_)
            DoEvents();
        return sponsor_.IsCanceled();
    }
    bool due() { return clock_.due() && pumpAndAsk(); }

private:
    ISponsorObject& sponsor_;
    bool pumps_;
    PumpClock clock_{kPumpIntervalMs};
};

// Opens a regular file for reading, or raises.
std::unique_ptr<QFile> openRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw AutomationError(ErrFileNotFound, QStringLiteral("File not found: %1").arg(path));
    // Anything but a regular file (a folder, a pipe, a device) could block or never end.
    if (!info.isFile())
        throw AutomationError(ErrPermissionDenied,
                              QStringLiteral("Not a regular file: %1").arg(path));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw AutomationError(
            ErrPermissionDenied,
            QStringLiteral("Unable to open %1: %2").arg(path, file->errorString()));
    return file;
}

// Feeds the open file to the sink piece by piece. False when the clock asked to stop.
bool streamFile(QFile& file, const std::function<void(QByteArrayView)>& sink, SponsorClock& clock)
{
    // Small files get a small buffer: filling a large one costs more than hashing them.
    const qsizetype bufferSize = std::clamp<qint64>(file.size() + 1, 4096, kPieceSize);
    const auto buffer =
        std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(bufferSize));
    for (;;) {
        const qint64 got = file.read(buffer.get(), bufferSize);
        if (got < 0)
            throw AutomationError(
                kErrDeviceIO,
                QStringLiteral("Unable to read %1: %2").arg(file.fileName(), file.errorString()));
        if (got == 0)
            return true;
        sink(QByteArrayView(buffer.get(), got));
        if (clock.due())
            return false;
    }
}

} // namespace

MD5HashProvider::MD5HashProvider(Engine preferred) : preferred_(preferred) {}

bool MD5HashProvider::IsCanceled()
{
    return sponsor_ != nullptr && sponsor_->IsCanceled();
}

QString MD5HashProvider::calcFileMD5(const QString& path)
{
    const std::unique_ptr<QFile> file = openRegularFile(path);
    return calcMD5(*file);
}

QString MD5HashProvider::calcMD5(QFile& file)
{
    SponsorClock clock(*this, pumps_);
    Digest digest{};
    if (preferred_ == Engine::Platform) {
        CryptoMd5 platform;
        if (platform.isReady()) {
            bool failed = false;
            const bool complete = streamFile(
                file, [&](QByteArrayView piece) { failed = failed || !platform.update(piece); },
                clock);
            if (!complete)
                return {};
            if (failed || !platform.finish(digest))
                throw AutomationError(
                    ErrInvalidProcedureCall,
                    QStringLiteral("The platform's MD5 failed on %1").arg(file.fileName()));
            return hexText(digest);
        }
    }

    BuiltinMd5 builtin;
    if (clock.pumpAndAsk())
        return {};
    if (!streamFile(
            file, [&](QByteArrayView piece) { builtin.MD5Update(piece); }, clock))
        return {};
    if (clock.pumpAndAsk())
        return {};
    builtin.MD5Final(digest);
    return IsCanceled() ? QString() : hexText(digest);
}

QString MD5HashProvider::CalcMD5(QByteArrayView bytes)
{
    SponsorClock clock(*this, pumps_);
    BuiltinMd5 builtin;
    if (clock.pumpAndAsk())
        return {};
    for (qsizetype at = 0; at < bytes.size(); at += kPieceSize) {
        builtin.MD5Update(bytes.sliced(at, std::min(kPieceSize, bytes.size() - at)));
        if (clock.due())
            return {};
    }
    if (clock.pumpAndAsk())
        return {};
    Digest digest{};
    builtin.MD5Final(digest);
    return IsCanceled() ? QString() : hexText(digest);
}

} // namespace rv
