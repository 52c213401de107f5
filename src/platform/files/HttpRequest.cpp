/*
 * Streams the body of a GET into a ReplacingFile, which is committed only when no limit ended the
 * fetch, any HTTP status lies in 200-299 and the reply has no error. The read handler, a
 * Content-Length check and a polling timer all stop the fetch through end, which keeps the first
 * reason and aborts the reply. A local event loop waits for finished, then the reason, the status
 * and the reply's error raise, in that order.
 */
#include "platform/files/HttpRequest.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/files/SafeFileCopy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cerrno>

namespace rv {

namespace {

// How often a waiting fetch looks at its limits and at the user's stop.
constexpr int PollMilliseconds = 100;

int errorNumberForStatus(int status)
{
    // Not found (404) and gone (410) become a missing file; any other failing status, such as 500,
    // becomes permission denied.
    return (status == 404 || status == 410) ? ErrFileNotFound : ErrPermissionDenied;
}

// Why a fetch was ended before the server ended it.
enum class Ended { No, Stalled, TooLong, TooLarge, Stopped, WriteFailed };

QString seconds(std::chrono::milliseconds duration)
{
    // Milliseconds as seconds for messages: 2500 ms gives "2.5".
    return QString::number(double(duration.count()) / 1000.0);
}

// Stopped falls to the default branch. WriteFailed does not arrive here, because the caller first
// commits with the write's errno, and that commit raises.
[[noreturn]] void raiseEnded(Ended ended, const FetchLimits& limits, const QString& url)
{
    switch (ended) {
    case Ended::Stalled:
        throw AutomationError(ErrPathNotFound,
                              QStringLiteral("The request timed out: no data for %1 s from %2")
                                  .arg(seconds(limits.inactivity), url));
    case Ended::TooLong:
        throw AutomationError(ErrPathNotFound,
                              QStringLiteral("The request timed out: not complete after %1 s: %2")
                                  .arg(seconds(limits.overall), url));
    case Ended::TooLarge:
        throw AutomationError(
            ErrPermissionDenied,
            QStringLiteral("The document is larger than expected (over %1 bytes), so it was "
                           "not fetched: %2")
                .arg(limits.maxBytes)
                .arg(url));
    default:
        throw AutomationError(ErrCancelPressed,
                              QStringLiteral("The fetch was cancelled: %1").arg(url));
    }
}

} // namespace

HttpRequest::HttpRequest() : manager_(std::make_unique<QNetworkAccessManager>()) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::getToFile(const QString& url, const QString& targetPath,
                            const FetchLimits& limits)
{
    // A text with no scheme, such as a bare host name, parses as a relative address and is
    // refused.
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid() || address.scheme().isEmpty())
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("Invalid address: %1").arg(url));

    // Made before the request, so a missing folder fails without a request.
    ReplacingFile target(targetPath);

    std::unique_ptr<QNetworkReply> reply(manager_->get(QNetworkRequest(address)));
    Ended ended = Ended::No;
    // Only the first reason is kept, so a later limit cannot replace a stop. Abort makes the reply
    // emit finished, which ends the wait.
    const auto end = [&](Ended why) {
        if (ended != Ended::No)
            return;
        ended = why;
        reply->abort();
    };

    int writeError = 0;
    qint64 received = 0;
    QElapsedTimer sinceData;
    sinceData.start();
    // Each nonempty chunk restarts the inactivity clock. With maxBytes 1000, chunks of 600 and 500
    // reach 1100, so the second chunk ends the fetch as TooLarge without being written. A failed
    // write keeps errno, or EIO when errno is 0.
    const auto keep = [&](const QByteArray& chunk) {
        if (ended != Ended::No || chunk.isEmpty())
            return;
        sinceData.restart();
        received += chunk.size();
        if (received > limits.maxBytes)
            return end(Ended::TooLarge);
        if (!target.write(chunk.constData(), chunk.size())) {
            writeError = errno != 0 ? errno : EIO;
            end(Ended::WriteFailed);
        }
    };
    connectHandler(reply.get(), &QNetworkReply::readyRead, reply.get(),
                   [&] { keep(reply->readAll()); });
    // A body announced as too large is not fetched at all.
    connectHandler(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        // Without the header the variant is invalid, and only the running count in keep guards the
        // size.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            end(Ended::TooLarge);
    });

    if (!reply->isFinished()) {
        QElapsedTimer whole;
        whole.start();
        QEventLoop loop;
        QTimer poll;
        // This is checked every 100 ms, so a limit can be noticed up to one poll late. A stop wins
        // over a stall, and a stall over the overall limit.
        connectHandler(&poll, &QTimer::timeout, &loop, [&] {
            if (limits.stopRequested && limits.stopRequested())
                end(Ended::Stopped);
            else if (sinceData.elapsed() > limits.inactivity.count())
                end(Ended::Stalled);
            else if (whole.elapsed() > limits.overall.count())
                end(Ended::TooLong);
        });
        connectHandler(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        poll.start(PollMilliseconds);
        // User input is served too: Cancel and the close box must reach the job.
        if (!reply->isFinished())
            loop.exec();
    }
    // Bytes still unread when finished arrived are taken here and pass the same size and write
    // checks.
    if (ended == Ended::No)
        keep(reply->readAll());

    if (ended == Ended::WriteFailed)
        target.commit(writeError); // raises
    if (ended != Ended::No)
        raiseEnded(ended, limits, url);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool isHttp = address.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
    if (isHttp && status != 0 && (status < 200 || status > 299)) {
        // With 503 and "Service Unavailable" the message is "The server answered 503 Service
        // Unavailable".
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw AutomationError(errorNumberForStatus(status),
                              QStringLiteral("The server answered %1 %2")
                                  .arg(status)
                                  .arg(reason.isEmpty() ? QStringLiteral("(no reason)") : reason)
                                  .trimmed());
    }
    // Reached after a 2xx status or no status at all, for example when a connection is refused.
    if (reply->error() != QNetworkReply::NoError)
        throw AutomationError(ErrPathNotFound, reply->errorString());
    target.commit(writeError);
}

} // namespace rv
