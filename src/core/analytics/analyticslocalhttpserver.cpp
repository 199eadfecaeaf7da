#include "analytics/analyticslocalhttpserver.h"

#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr qint64 maximumRead = 4096;

} // namespace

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
    stopServer();
    m_thread.quit();
    m_thread.wait();
}

QByteArray AnalyticsLocalHTTPServer::response(const QString &html)
{
    const QByteArray body = html.toUtf8();
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
           "Connection: close\r\n"
           "Cache-Control: no-store\r\n"
           "\r\n" + body;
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
        QObject::connect(m_listener, &QTcpServer::newConnection, m_worker, [this, listener = m_listener] {
            while (QTcpSocket *socket = listener->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [socket] { socket->abort(); });
                // One read, whatever arrives first (up to 4096 bytes); the request is not examined.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
                    socket->read(maximumRead);
                    socket->write(response(m_html));
                    socket->disconnectFromHost();
                });
            }
        });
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

void AnalyticsLocalHTTPServer::stopServer()
{
    QMetaObject::invokeMethod(m_worker, [this] {
        if (m_listener) {
            m_listener->close();
            m_listener->deleteLater();
            m_listener = nullptr;
        }
        m_html.clear();
    }, Qt::BlockingQueuedConnection);
}
