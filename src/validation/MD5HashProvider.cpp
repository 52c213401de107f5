#include "MD5HashProvider.h"

#include "BuiltinMd5.h"
#include "platform/automation/AutomationError.h"
#include "platform/content/CryptoMd5.h"
#include "platform/modal/ModalSeam.h"
#include "platform/work/PumpClock.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <memory>
#include <unistd.h>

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

// A QFile read where it stands.
class FileSource {
public:
    explicit FileSource(QFile& file) : file_(file) {}
    qint64 size() const { return file_.size(); }
    qint64 read(char* into, qint64 most) { return file_.read(into, most); }
    QString name() const { return file_.fileName(); }
    QString errorString() const { return file_.errorString(); }

private:
    QFile& file_;
};

// A bare descriptor, read with one system call a piece.
class DescriptorSource {
public:
    DescriptorSource(int descriptor, qint64 size) : descriptor_(descriptor), size_(size) {}
    qint64 size() const { return size_; }
    qint64 read(char* into, qint64 most)
    {
        for (;;) {
            const ssize_t got = ::read(descriptor_, into, static_cast<std::size_t>(most));
            if (got >= 0 || errno != EINTR) {
                error_ = got < 0 ? errno : 0;
                return got;
            }
        }
    }
    // Nameless, as a QFile opened on a descriptor is.
    QString name() const { return {}; }
    QString errorString() const { return qt_error_string(error_); }

private:
    int descriptor_;
    qint64 size_;
    int error_ = 0;
};

// One buffer a thread, lent to one read at a time: pumping between two pieces may start
// another read on the same thread, which then gets a buffer of its own.
class ReadBuffer {
public:
    explicit ReadBuffer(qsizetype size)
    {
        Kept& kept = threadBuffer();
        if (kept.lent) {
            own_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
            data_ = own_.get();
            return;
        }
        if (kept.size < size) {
            kept.bytes.reset();
            kept.bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
            kept.size = size;
        }
        kept.lent = true;
        data_ = kept.bytes.get();
    }
    ~ReadBuffer()
    {
        if (!own_)
            threadBuffer().lent = false;
    }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    char* data() const { return data_; }

private:
    struct Kept {
        std::unique_ptr<char[]> bytes;
        qsizetype size = 0;
        bool lent = false;
    };
    static Kept& threadBuffer()
    {
        thread_local Kept kept;
        return kept;
    }
    std::unique_ptr<char[]> own_;
    char* data_ = nullptr;
};

// Feeds the source to the sink piece by piece. False when the clock asked to stop.
template <class Source, class Sink>
bool streamFile(Source& source, Sink&& sink, SponsorClock& clock)
{
    // Small files get a small buffer: filling a large one costs more than hashing them.
    const qsizetype bufferSize = std::clamp<qint64>(source.size() + 1, 4096, kPieceSize);
    const ReadBuffer buffer(bufferSize);
    for (;;) {
        const qint64 got = source.read(buffer.data(), bufferSize);
        if (got < 0)
            throw AutomationError(
                kErrDeviceIO,
                QStringLiteral("Unable to read %1: %2").arg(source.name(), source.errorString()));
        if (got == 0)
            return true;
        sink(QByteArrayView(buffer.data(), got));
        if (clock.due())
            return false;
    }
}

// The digest of the source: the platform's when preferred and ready, else the built-in one.
template <class Source>
QString hashSource(Source& source, MD5HashProvider::Engine preferred, SponsorClock& clock,
                   ISponsorObject& canceled)
{
    Digest digest{};
    if (preferred == MD5HashProvider::Engine::Platform) {
        CryptoMd5 platform;
        if (platform.isReady()) {
            bool failed = false;
            const bool complete = streamFile(
                source, [&](QByteArrayView piece) { failed = failed || !platform.update(piece); },
                clock);
            if (!complete)
                return {};
            if (failed || !platform.finish(digest))
                throw AutomationError(
                    ErrInvalidProcedureCall,
                    QStringLiteral("The platform's MD5 failed on %1").arg(source.name()));
            return hexText(digest);
        }
    }

    BuiltinMd5 builtin;
    if (clock.pumpAndAsk())
        return {};
    if (!streamFile(
            source, [&](QByteArrayView piece) { builtin.MD5Update(piece); }, clock))
        return {};
    if (clock.pumpAndAsk())
        return {};
    builtin.MD5Final(digest);
    return canceled.IsCanceled() ? QString() : hexText(digest);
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
    FileSource source(file);
    return hashSource(source, preferred_, clock, *this);
}

QString MD5HashProvider::calcMD5(int descriptor, qint64 size)
{
    SponsorClock clock(*this, pumps_);
    DescriptorSource source(descriptor, size);
    return hashSource(source, preferred_, clock, *this);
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
