/*
 * Runs a one-page HTTP server on a thread of its own. Work is posted to m_worker, so the listener,
 * its sockets, the page text and the connection count are used on that thread alone and need no
 * lock. A socket within the limit gathers bytes until examineRequest() reaches a verdict or the
 * deadline passes; then it is answered or dropped, and closed.
 */
#include "analytics/analyticslocalhttpserver.h"

#include <QList>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

QByteArray refusal(const QByteArray &status)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void closeNow(QTcpSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

// The worker gets no parent, because Qt does not move an object that has one to another thread;
// the finished signal deletes it instead.
AnalyticsLocalHTTPServer::AnalyticsLocalHTTPServer(QObject *parent)
    : QObject(parent)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("com.kestmoor.nimbrel.analytics-http"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

AnalyticsLocalHTTPServer::~AnalyticsLocalHTTPServer()
{
    // The order matters: stopServer() blocks until the thread's event loop has run its work, so it
    // has to come before quit(). wait() then keeps the members alive until the thread has ended.
    stopServer();
    m_thread.quit();
    m_thread.wait();
}

QByteArray AnalyticsLocalHTTPServer::response(const QString &html)
{
    const QByteArray body = html.toUtf8();
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: "
           + QByteArray::number(body.size())
           + "\r\n"
             "Connection: close\r\n"
             "Cache-Control: no-store\r\n"
             "\r\n"
           + body;
}

void AnalyticsLocalHTTPServer::startServer(const QString &html, std::function<void(const Outcome &)> report)
{
    QMetaObject::invokeMethod(m_worker, [this, html, report = std::move(report)] {
        if (m_listener) {
            m_listener->close();
            m_listener->deleteLater();
            m_listener = nullptr;
        }
        m_html = html;
        m_listener = new QTcpServer(m_worker);
        QObject::connect(m_listener, &QTcpServer::newConnection, m_worker, [this] { acceptConnections(); });
        if (!m_listener->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
            report({std::nullopt, m_listener->errorString()});
            return;
        }
        const quint16 port = m_listener->serverPort();
        if (port == 0) {
            report({std::nullopt, QStringLiteral("Invalid listener port")});
            return;
        }
        report({QUrl(QStringLiteral("http://127.0.0.1:%1/analytics.html").arg(port)), QString()});
    });
}

AnalyticsLocalHTTPServer::Verdict AnalyticsLocalHTTPServer::examineRequest(const QByteArray &received,
                                                                           quint16 port)
{
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return received.size() > maximumRequestSize ? Verdict::tooLarge : Verdict::incomplete;
    const qsizetype headSize = headEnd + 4;
    if (headSize > maximumRequestSize)
        return Verdict::tooLarge;

    // The cut at headEnd leaves out the blank line, which would otherwise count as a header
    // without a colon. Carriage returns left by the split are taken off by trimmed().
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/"))
        return Verdict::malformed;
    QList<QByteArray> hosts;
    qint64 bodySize = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon <= 0)
            return Verdict::malformed;
        const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        if (name == "host") {
            hosts << value.toLower();
        } else if (name == "content-length") {
            bool ok = false;
            bodySize = value.toLongLong(&ok);
            if (!ok || bodySize < 0)
                return Verdict::malformed;
        }
    }
    // A browser names the host it meant; a rebound name or another listener's port is not us.
    const QByteArray portText = ':' + QByteArray::number(port);
    // For port 50123, LOCALHOST:50123 passes, being lowercased above, while a bare localhost, a
    // missing Host and a second Host header are all refused.
    if (hosts.size() != 1
        || (hosts.first() != "127.0.0.1" + portText && hosts.first() != "localhost" + portText))
        return Verdict::wrongHost;
    // Compared by subtraction, so that a huge declared length cannot overflow. A head of 400 bytes
    // leaves 15984 for the body; a declared 15985 is refused before it arrives.
    if (bodySize > maximumRequestSize - headSize)
        return Verdict::tooLarge;
    return received.size() < headSize + bodySize ? Verdict::incomplete : Verdict::servePage;
}

void AnalyticsLocalHTTPServer::acceptConnections()
{
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        if (m_openConnections >= maximumConnections) {
            closeNow(socket);
            continue;
        }
        ++m_openConnections;
        // The place is given back when the socket object is gone, not when the connection ends, so
        // the count covers sockets still waiting for deletion.
        QObject::connect(socket, &QObject::destroyed, m_worker, [this] { --m_openConnections; });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [socket] { closeNow(socket); });
        // The socket buffers no more than a request may hold.
        socket->setReadBufferSize(maximumRequestSize + 1);
        // A request must be whole in time; then the answer gets as long again to leave.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, socket, [socket] { closeNow(socket); });
        deadline->start(requestTimeoutMs);

        // Taken now, because stopServer() sets m_listener to nullptr while its sockets may still
        // be waiting for deletion.
        const quint16 port = m_listener->serverPort();
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, deadline, port, received] {
            *received += socket->read(maximumRequestSize + 1 - received->size());
            const Verdict verdict = examineRequest(*received, port);
            if (verdict == Verdict::incomplete)
                return;
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            received->clear();
            switch (verdict) {
            case Verdict::servePage: socket->write(response(m_html)); break;
            case Verdict::wrongHost: socket->write(refusal("421 Misdirected Request")); break;
            case Verdict::tooLarge: socket->write(refusal("413 Content Too Large")); break;
            default: socket->write(refusal("400 Bad Request")); break;
            }
            deadline->start(requestTimeoutMs);
            // Qt still sends what is buffered before it closes, so the answer is not cut short.
            socket->disconnectFromHost();
        });
    }
}

// Waits until the listener is closed and the page forgotten, so it must not be called on the
// server's own thread, for instance from report: that thread would wait for itself. Open sockets
// are children of the listener and go with it.
void AnalyticsLocalHTTPServer::stopServer()
{
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            if (m_listener) {
                m_listener->close();
                m_listener->deleteLater();
                m_listener = nullptr;
            }
            m_html.clear();
        },
        Qt::BlockingQueuedConnection);
}
