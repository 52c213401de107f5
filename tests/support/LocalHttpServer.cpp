/*
 * Serves a test's HTTP requests on the calling thread. serve hooks each accepted socket to answer,
 * which waits for a complete request head and records the path in requests_. It then answers from
 * the first table that knows the path: misbehaving_ before canned_, and canned_ before a file
 * under root_. Ordinary answers are one HTTP/1.0 reply with a Content-Length, after which the
 * socket is closed, while misbehave writes a head and keeps the socket open.
 */
#include "LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace rv {

namespace {

// Codes other than 200, 404 and 500 all get the generic phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QString rootFolder, QObject* parent)
    : QObject(parent), root_(std::move(rootFolder))
{
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::serve);
    // Port 0 lets the system pick a free port; baseUrl reads it back from serverPort.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
}

void LocalHttpServer::setResponse(const QString& path, int status, const QByteArray& body)
{
    canned_.insert(path, Canned{status, body});
}

void LocalHttpServer::setMisbehaviour(const QString& path, Misbehaviour how)
{
    misbehaving_.insert(path, how);
}

void LocalHttpServer::serve()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is drained.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    }
}

void LocalHttpServer::answer(QTcpSocket* socket)
{
    if (!socket->canReadLine() || socket->property("answered").toBool())
        return;
    // Wait for the end of the request head.
    const QByteArray pending = socket->peek(socket->bytesAvailable());
    // A head split over several packets arrives in several readyRead calls; each returns here
    // until the blank line ending the head has come, and peek consumes nothing meanwhile.
    if (!pending.contains("\r\n\r\n"))
        return;
    // Marked before answering, so bytes arriving after this, such as a request body, never start a
    // second answer on the same socket.
    socket->setProperty("answered", true);
    // For "GET /m1/a.pdf HTTP/1.0" the second word, "/m1/a.pdf", is the path; a line with fewer
    // than two words gives an empty path.
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    socket->readAll();
    const QString path =
        requestLine.size() >= 2 ? QUrl::fromPercentEncoding(requestLine.at(1)) : QString();
    requests_.append(path);
    if (const auto how = misbehaving_.constFind(path); how != misbehaving_.constEnd()) {
        misbehave(socket, *how);
        return;
    }

    int status = 404;
    QByteArray body = "<html><body>Not found</body></html>";
    if (const auto canned = canned_.constFind(path); canned != canned_.constEnd()) {
        status = canned->status;
        body = canned->body;
    } else if (!path.contains(QLatin1String(".."))) {
        // mid(1) drops the leading slash so the path resolves inside root_.
        QFile file(QDir(root_).filePath(path.mid(1)));
        if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
            status = 200;
            body = file.readAll();
        }
    }
    socket->write("HTTP/1.0 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void LocalHttpServer::misbehave(QTcpSocket* socket, Misbehaviour how)
{
    switch (how) {
    case Misbehaviour::EndlessBody: {
        socket->write("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n");
        // At most about four 64 KiB chunks stay queued, topped up on each bytesWritten, so memory
        // stays bounded however long the client keeps reading.
        const QByteArray chunk(64 * 1024, 'x');
        const auto more = [socket, chunk] {
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 4 * chunk.size())
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        break;
    }
    case Misbehaviour::StallAfterHead:
        socket->write("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nfirst bytes");
        break;
    case Misbehaviour::Drip: {
        socket->write("HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        // Parented to the socket, so the timer goes away with it once the socket is deleted after
        // disconnecting.
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        drip->start(20);
        break;
    }
    }
}

} // namespace rv
