#include "HttpRequest.h"

#include "AutomationError.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace rv {

namespace {

// Longest pause without data before a request is given up.
constexpr int TransferTimeoutMilliseconds = 60000;

int errorNumberForStatus(int status)
{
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

    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        throw AutomationError(QFileInfo(targetPath).absoluteDir().exists() ? ErrPermissionDenied
                                                                           : ErrPathNotFound,
                              target.errorString());

    QNetworkRequest request(address);
    request.setTransferTimeout(TransferTimeoutMilliseconds);
    std::unique_ptr<QNetworkReply> reply(manager_->get(request));

    bool writeFailed = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        const QByteArray chunk = reply->readAll();
        if (!writeFailed && target.write(chunk) != chunk.size())
            writeFailed = true;
    });
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QByteArray rest = reply->readAll();
    if (!writeFailed && target.write(rest) != rest.size())
        writeFailed = true;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool isHttp = address.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
    if (isHttp && status != 0 && (status < 200 || status > 299)) {
        target.cancelWriting();
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw AutomationError(errorNumberForStatus(status),
                              QStringLiteral("The server answered %1 %2")
                                  .arg(status)
                                  .arg(reason.isEmpty() ? QStringLiteral("(no reason)") : reason)
                                  .trimmed());
    }
    if (reply->error() != QNetworkReply::NoError) {
        target.cancelWriting();
        throw AutomationError(ErrPathNotFound, reply->errorString());
    }
    if (writeFailed || !target.commit())
        throw AutomationError(ErrPermissionDenied, target.errorString());
}

} // namespace rv
