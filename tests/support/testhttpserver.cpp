#include "testhttpserver.h"

#include <QPointer>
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
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return false;
    request.body = buffer.mid(headerEnd + 4, length);
    return true;
}

} // namespace

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
}

bool TestHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const
{
    return m_server.serverPort();
}

QString TestHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl TestHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(base() + pathAndQuery);
}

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

TestHttpServer::Response TestHttpServer::json(const QByteArray &body, int status)
{
    return {status, body, "application/json", {}, 0, false};
}

TestHttpServer::Response TestHttpServer::redirect(const QByteArray &location, int status)
{
    return {status, {}, "text/plain", {{"Location", location}}, 0, false};
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            Request request;
            if (!parseRequest(*buffer, request))
                return;
            buffer->clear();
            m_requests.append(request);
            emit requestReceived(request);
            answer(socket, request);
        });
    }
}

void TestHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    const Response response = m_routes.value(request.path, m_default);
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(m_globalDelayMs + response.delayMs, this, [guarded, response] {
        if (!guarded)
            return;
        if (response.dropConnection) {
            guarded->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                         + reasonPhrase(response.status) + "\r\n";
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: close\r\n";
        for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it)
            out += it.key() + ": " + it.value() + "\r\n";
        const bool cutOff = response.cutOffAfter >= 0 && response.cutOffAfter < response.body.size();
        out += "\r\n" + (cutOff ? response.body.left(response.cutOffAfter) : response.body);
        guarded->write(out);
        if (cutOff) {
            // The bytes sent so far go out first; then the connection ends mid-body.
            guarded->flush();
            QTimer::singleShot(response.closeAfterCutOffMs, guarded.data(), [guarded] { if (guarded) guarded->abort(); });
            return;
        }
        guarded->disconnectFromHost();
    });
}
