/*
 * Answers HTTP requests from a table of canned responses, over plain TCP or TLS, driven by the
 * event loop. onNewConnection() collects a connection's bytes until parseRequest() finds a whole
 * request, records it and passes it to answer(), which picks the response and calls send() after
 * the delay. send() writes the answer itself or hands over to a timer-driven writer: drip(),
 * streamChunks() or streamOversize(). The socket may go away during a pause, so the delayed steps
 * hold it through a QPointer or use a timer it owns.
 */
#include "testhttpserver.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Parses one complete request from the start of `buffer`; false while more bytes are needed.
bool parseRequest(const QByteArray &buffer, TestHttpServer::Request &request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimmed() calls
    // remove.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 2)
        return false;
    request.method = requestLine.at(0);
    const QUrl target(QString::fromLatin1(requestLine.at(1)));
    request.path = target.path();
    request.query = target.query();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    // Without the header the body counts as empty. With headerEnd at 100 and a length of 20, the
    // request is whole at 124 bytes; until then the caller discards this half-filled request and
    // parses again from the start when more bytes come.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return false;
    request.body = buffer.mid(headerEnd + 4, length);
    return true;
}

QByteArray readSupportFile(const char *name)
{
    // An unreadable file gives empty bytes and so a null certificate, which startTls() reports as
    // false.
    QFile file(QStringLiteral(NIMBREL_TEST_SUPPORT_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSslCertificate testCertificate()
{
    return QSslCertificate(readSupportFile("testserver.crt"), QSsl::Pem);
}

// What the socket holds that the system has not taken yet; a TLS socket keeps its encrypted
// bytes apart.
qint64 unsentBytes(QTcpSocket *socket)
{
    const auto *secure = qobject_cast<QSslSocket *>(socket);
    return socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0);
}

// A negative length announces none: the body lasts until the connection closes.
QByteArray head(const TestHttpServer::Response &response, qint64 contentLength)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                     + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    if (contentLength >= 0)
        out += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    out += "Connection: close\r\n";
    for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it)
        out += it.key() + ": " + it.value() + "\r\n";
    return out + "\r\n";
}

} // namespace

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent)
{}

// Takes ownership: a server from an earlier start is deleted here. Having a QObject parent as well
// causes no second delete, since m_server is destroyed before the base class deletes its children.
void TestHttpServer::listenFor(QTcpServer *server)
{
    m_server.reset(server);
    // A TLS server hands a connection over once its handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::onNewConnection);
}

bool TestHttpServer::start()
{
    listenFor(new QTcpServer(this));
    m_tls = false;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool TestHttpServer::startTls()
{
    auto *server = new QSslServer(this);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(testCertificate());
    configuration.setPrivateKey(QSslKey(readSupportFile("testserver.key"), QSsl::Rsa, QSsl::Pem));
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    listenFor(server);
    m_tls = true;
    return !testCertificate().isNull() && m_server->listen(QHostAddress::LocalHost, 0);
}

// Changes the default of the whole process, so it has to run before the connections that should
// accept the certificate are set up.
void TestHttpServer::trustTestCertificate()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(testCertificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
}

// 0 until a start has succeeded, so base() and url() give a usable address only after that.
quint16 TestHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString TestHttpServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port());
}

QUrl TestHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(base() + pathAndQuery);
}

// The key is the path alone, matched exactly: `/a?x=1` is answered by the route `/a`. A second
// call for a path replaces the first.
void TestHttpServer::setResponse(const QString &path, const Response &response)
{
    m_routes.insert(path, response);
}

QList<TestHttpServer::Request> TestHttpServer::requestsTo(const QString &path) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        if (request.path == path)
            found << request;
    }
    return found;
}

TestHttpServer::Response TestHttpServer::html(const QByteArray &body, int status)
{
    return {status, body, "text/html; charset=utf-8", {}, 0, false};
}

TestHttpServer::Response TestHttpServer::noContent()
{
    return {204, {}, "text/plain", {}, 0, false};
}

TestHttpServer::Response TestHttpServer::json(const QByteArray &body, int status)
{
    return {status, body, "application/json", {}, 0, false};
}

TestHttpServer::Response TestHttpServer::redirect(const QByteArray &location, int status)
{
    return {status, {}, "text/plain", {{"Location", location}}, 0, false};
}

TestHttpServer::Response TestHttpServer::faulty(Fault fault, const QByteArray &body)
{
    // Only drip, truncate and none send `body`; send() ignores it for the other faults.
    Response response = json(body);
    response.fault = fault;
    return response;
}

void TestHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied until it gives
    // null.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Shared with the readyRead handler, so that a request arriving in pieces is kept from one
        // call to the next.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Counted once handed to the system, so that what a client refused to take is not.
        if (auto *secure = qobject_cast<QSslSocket *>(socket))
            connect(secure, &QSslSocket::encryptedBytesWritten, this,
                    [this](qint64 written) { m_bytesSent += written; });
        else
            connect(socket, &QTcpSocket::bytesWritten, this,
                    [this](qint64 written) { m_bytesSent += written; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            Request request;
            if (!parseRequest(*buffer, request))
                return;
            buffer->clear();
            // Recorded before the signal and the delay, so that a listener finds the request in
            // requests() and one that gets no answer still counts.
            m_requests.append(request);
            emit requestReceived(request);
            answer(socket, request);
        });
    }
}

void TestHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    // Copied now, so a setResponse() during the delay affects later requests only. The waits add
    // up: 100 ms global and 50 ms for the route make 150 ms. Even a wait of 0 goes through the
    // event loop.
    const Response response = m_routes.value(request.path, m_default);
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(m_globalDelayMs + response.delayMs, this, [this, guarded, request, response] {
        if (guarded)
            send(guarded, request, response);
    });
}

void TestHttpServer::send(QTcpSocket *socket, const Request &request, const Response &response)
{
    // abort() closes at once and discards unsent bytes, whereas disconnectFromHost(), used below,
    // first lets them go out.
    if (response.dropConnection || response.fault == Fault::reset) {
        socket->abort();
        return;
    }
    switch (response.fault) {
    case Fault::hang: return;
    case Fault::drip: drip(socket, head(response, response.body.size()) + response.body); return;
    case Fault::truncate:
        // For a body of 9 bytes the head announces 9 and 4 follow.
        write(socket, head(response, response.body.size()) + response.body.left(response.body.size() / 2));
        socket->disconnectFromHost();
        return;
    case Fault::garbage:
        // The length is given because the data holds a zero byte, at which a plain C string would
        // end.
        write(socket, QByteArray("\x16\x03\x01\xff\xfe garbage \x00\x01\x02 not a status line\r\n\r\n", 40));
        socket->disconnectFromHost();
        return;
    case Fault::oversize: streamOversize(socket); return;
    case Fault::redirectLoop: {
        // The query goes back too, so that the client is sent to exactly the address it asked for.
        const QByteArray self = request.path.toUtf8()
                                + (request.query.isEmpty() ? QByteArray() : '?' + request.query.toUtf8());
        write(socket, head(redirect(self), 0));
        socket->disconnectFromHost();
        return;
    }
    case Fault::none:
    case Fault::reset: break;
    }
    if (!response.chunks.isEmpty()) {
        Response streamed = response;
        streamed.headers.insert("Transfer-Encoding", "chunked");
        streamed.headers.insert("Cache-Control", "no-store");
        // -1 leaves out Content-Length, as chunks carry their own sizes.
        write(socket, head(streamed, -1));
        streamChunks(socket, response.chunks, response.chunkIntervalMs);
        return;
    }
    // A cut-off at or past the end of the body sends it whole. With a body of 10 bytes and
    // cutOffAfter 4, the head announces 10 and 4 go out; the client waits for the other 6 until
    // abort() ends the connection.
    const bool cutOff = response.cutOffAfter >= 0 && response.cutOffAfter < response.body.size();
    write(socket, head(response, response.body.size())
                      + (cutOff ? response.body.left(response.cutOffAfter) : response.body));
    if (cutOff) {
        // The bytes sent so far go out first; then the connection ends mid-body.
        socket->flush();
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(response.closeAfterCutOffMs, socket, [guarded] {
            if (guarded)
                guarded->abort();
        });
        return;
    }
    socket->disconnectFromHost();
}

void TestHttpServer::streamChunks(QTcpSocket *socket, QList<QByteArray> chunks, int intervalMs)
{
    // In the chunked coding a chunk of size 0 ends the body.
    if (chunks.isEmpty()) {
        write(socket, "0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const QByteArray chunk = chunks.takeFirst();
    // Sizes are written in hexadecimal: 26 bytes are announced as `1a`.
    write(socket, QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    socket->flush();
    emit chunkSent(chunks.size());
    QPointer<QTcpSocket> guarded(socket);
    // Two parts 100 ms apart go out at 0 and 100 ms, with chunkSent(1) and chunkSent(0), and the
    // end mark follows at 200 ms.
    QTimer::singleShot(intervalMs, this, [this, guarded, chunks, intervalMs] {
        if (guarded)
            streamChunks(guarded, chunks, intervalMs);
    });
}

void TestHttpServer::write(QTcpSocket *socket, const QByteArray &bytes)
{
    // The client may have left while an answer was under way; the bytes are then dropped.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->write(bytes);
}

void TestHttpServer::drip(QTcpSocket *socket, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    // 20 bytes leave as 7, 7 and 6, with 15 ms after each; the empty rest then closes the
    // connection.
    write(socket, bytes.left(7));
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(15, this, [this, guarded, rest = bytes.mid(7)] {
        if (guarded)
            drip(guarded, rest);
    });
}

void TestHttpServer::streamOversize(QTcpSocket *socket)
{
    // Produced as the client takes it, a piece per turn of the event loop, so that only the
    // client could ever hold it all and the client's own work is not starved.
    static const QByteArray chunk(64 * 1024, 'x');
    // No length is announced: the client learns the size only by reading.
    write(socket, head(json({}), -1));
    // The timer belongs to the socket and is deleted with it. The count is shared so that it
    // carries over from one tick to the next.
    auto *pace = new QTimer(socket);
    auto left = std::make_shared<qint64>(oversizeBytes);
    connect(pace, &QTimer::timeout, socket, [this, socket, pace, left] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            pace->stop();
            return;
        }
        // With 256 KiB still unsent the tick adds nothing, so a slow client holds the stream back
        // instead of filling this process's memory.
        if (unsentBytes(socket) >= 4 * chunk.size())
            return;
        // oversizeBytes comes to 1600 pieces of 64 KiB; qMin() would shorten the last one if the
        // total were not a multiple.
        const QByteArray piece = chunk.left(int(qMin<qint64>(chunk.size(), *left)));
        *left -= piece.size();
        write(socket, piece);
        if (*left == 0) {
            pace->stop();
            socket->disconnectFromHost();
        }
    });
    pace->start(1);
}
