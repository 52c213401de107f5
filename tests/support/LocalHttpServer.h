#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace rv {

// A small HTTP/1.0 server on 127.0.0.1 (a free port) for tests: answers GET with the files
// of one folder, 404 for anything else, and records the paths asked for. It runs on the
// test's own thread, so it serves while the code under test waits in an event loop.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LocalHttpServer(QString rootFolder, QObject* parent = nullptr);

    bool isListening() const { return server_.isListening(); }
    // "http://127.0.0.1:PORT/"
    QString baseUrl() const;
    // Paths asked for, as sent ("/m1/a.pdf").
    const QStringList& requests() const { return requests_; }
    // Answers this path with the given status and body instead of a file.
    void setResponse(const QString& path, int status, const QByteArray& body);

    // Ways of answering a path that a fetch has to survive.
    enum class Misbehaviour {
        EndlessBody,    // 200 with no length, and data for as long as the client reads
        StallAfterHead, // 200 with a length, a few bytes of the body, then nothing
        Drip,           // 200 with a length, then one byte every few milliseconds
    };
    void setMisbehaviour(const QString& path, Misbehaviour how);

private:
    void serve();
    void answer(QTcpSocket* socket);
    void misbehave(QTcpSocket* socket, Misbehaviour how);

    QTcpServer server_;
    QString root_;
    QStringList requests_;
    struct Canned {
        int status;
        QByteArray body;
    };
    QHash<QString, Canned> canned_;
    QHash<QString, Misbehaviour> misbehaving_;
};

} // namespace rv
