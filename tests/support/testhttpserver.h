#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A scripted HTTP/1.1 server on 127.0.0.1 for tests. Each path answers from a table; every
// request is recorded. Answers can be delayed, or the connection dropped without one.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        QMap<QByteArray, QByteArray> headers;
        int delayMs = 0;
        bool dropConnection = false; // close the socket without answering
        // Announce the whole body, send only this many bytes of it, then close (-1: all).
        qsizetype cutOffAfter = -1;
        int closeAfterCutOffMs = 200; // how long the cut-off connection stays open, silent
    };

    struct Request
    {
        QByteArray method;
        QString path;
        QString query;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    explicit TestHttpServer(QObject *parent = nullptr);

    // Listens on a port the system picks; false when it cannot.
    bool start();
    quint16 port() const;
    // http://127.0.0.1:port
    QString base() const;
    QUrl url(const QString &pathAndQuery) const;

    void setResponse(const QString &path, const Response &response);
    void setDefaultResponse(const Response &response) { m_default = response; }
    // Every answer waits this long first (added to the route's own delay).
    void setGlobalDelay(int ms) { m_globalDelayMs = ms; }

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    int requestCount(const QString &path) const { return int(requestsTo(path).size()); }
    void clearRequests() { m_requests.clear(); }

    static Response html(const QByteArray &body, int status = 200);
    static Response json(const QByteArray &body, int status = 200);
    static Response redirect(const QByteArray &location, int status = 302);

signals:
    void requestReceived(const TestHttpServer::Request &request);

private:
    void onNewConnection();
    void answer(class QTcpSocket *socket, const Request &request);

    QTcpServer m_server;
    QHash<QString, Response> m_routes;
    Response m_default{404, "not found", "text/plain", {}, 0, false};
    int m_globalDelayMs = 0;
    QList<Request> m_requests;
};
Q_DECLARE_METATYPE(TestHttpServer::Response)
