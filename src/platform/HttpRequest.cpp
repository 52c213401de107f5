/*
 * Downloads one URL into a file with Qt's network stack, waiting in a local event loop until the
 * reply finishes. The target file is opened before the request, and each chunk that arrives is
 * written as it comes. Once the reply ends, an HTTP status outside 200–299 is raised first, then
 * any network error. Only after both checks does the target get committed, together with the first
 * write error, if any.
 */
#include "HttpRequest.h"

#include "AutomationError.h"
#include "SafeFileCopy.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <cerrno>

namespace rv {

namespace {

// Longest pause without data before a request is given up.
constexpr int TransferTimeoutMilliseconds = 60000;

int errorNumberForStatus(int status)
{
    // 404 and 410 map to file-not-found; every other failing status maps to permission-denied.
    return (status == 404 || status == 410) ? ErrFileNotFound : ErrPermissionDenied;
}

} // namespace

HttpRequest::HttpRequest() : manager_(std::make_unique<QNetworkAccessManager>()) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::getToFile(const QString& url, const QString& targetPath)
{
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid() || address.scheme().isEmpty())
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("Invalid address: %1").arg(url));

    // Made before the request, so a missing folder fails without a request.
    ReplacingFile target(targetPath);

    QNetworkRequest request(address);
    request.setTransferTimeout(TransferTimeoutMilliseconds);
    std::unique_ptr<QNetworkReply> reply(manager_->get(request));

    int writeError = 0;
    // Only the first write error is kept; after it, later chunks are not written.
    const auto keep = [&](const QByteArray& chunk) {
        if (writeError == 0 && !target.write(chunk.constData(), chunk.size()))
            writeError = errno != 0 ? errno : EIO;
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&] { keep(reply->readAll()); });
    // User input is kept out of the local loop, so the user cannot act while the download runs.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Collects any data left unread when the reply finished.
    keep(reply->readAll());

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool isHttp = address.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
    // Status 0 means no HTTP status was received, and that case falls through to the network error
    // check below.
    if (isHttp && status != 0 && (status < 200 || status > 299)) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw AutomationError(errorNumberForStatus(status),
                              QStringLiteral("The server answered %1 %2")
                                  .arg(status)
                                  .arg(reason.isEmpty() ? QStringLiteral("(no reason)") : reason)
                                  .trimmed());
    }
    if (reply->error() != QNetworkReply::NoError)
        throw AutomationError(ErrPathNotFound, reply->errorString());
    // The target gets the first write error, or 0 when every chunk was written.
    target.commit(writeError);
}

} // namespace rv
