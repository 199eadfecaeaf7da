#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <memory>

// A scripted HTTP/1.1 server on 127.0.0.1 for tests, over plain TCP or TLS. Each path
// answers from a table; every request is recorded. Answers can be delayed, or spoiled by a
// fault of the wire.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        none,
        hang,         // read the request, never answer, keep the connection open
        drip,         // the whole answer, a few bytes at a time with pauses
        truncate,     // the headers promise the body, half of it comes, then the connection closes
        garbage,      // bytes that are no HTTP at all, then close
        oversize,     // a 200 of no announced length whose body (oversizeBytes) comes as fast as it is taken
        reset,        // close the connection without a byte of answer
        redirectLoop, // 302 back to the very same address, for ever
    };
    static constexpr qint64 oversizeBytes = 100 * 1024 * 1024;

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
        Fault fault = Fault::none;
        // A streamed answer: the body is left aside, and these parts go out one by one as
        // HTTP chunks, `chunkIntervalMs` apart, the first at once (server-sent events, a
        // streamed fetch).
        QList<QByteArray> chunks = {};
        int chunkIntervalMs = 0;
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
    // The same over TLS, with a certificate for 127.0.0.1 and localhost that
    // trustTestCertificate() makes this process accept.
    bool startTls();
    static void trustTestCertificate();
    quint16 port() const;
    // http://127.0.0.1:port, or https:// after startTls().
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
    // Bytes written to clients so far, headers included.
    qint64 bytesSent() const { return m_bytesSent; }
    // A response spoiled by `fault`, otherwise an ordinary 200 with `body`.
    static Response faulty(Fault fault, const QByteArray &body = "{}");

    static Response html(const QByteArray &body, int status = 200);
    static Response json(const QByteArray &body, int status = 200);
    // 204, no body.
    static Response noContent();
    static Response redirect(const QByteArray &location, int status = 302);

signals:
    void requestReceived(const TestHttpServer::Request &request);
    // A part of a streamed answer went out; `left` more are to come.
    void chunkSent(qsizetype left);

private:
    void listenFor(QTcpServer *server);
    void onNewConnection();
    void answer(class QTcpSocket *socket, const Request &request);
    void send(QTcpSocket *socket, const Request &request, const Response &response);
    void write(QTcpSocket *socket, const QByteArray &bytes);
    void drip(QTcpSocket *socket, const QByteArray &bytes);
    void streamOversize(QTcpSocket *socket);
    void streamChunks(QTcpSocket *socket, QList<QByteArray> chunks, int intervalMs);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    qint64 m_bytesSent = 0;
    QHash<QString, Response> m_routes;
    Response m_default{404, "not found", "text/plain", {}, 0, false};
    int m_globalDelayMs = 0;
    QList<Request> m_requests;
};
Q_DECLARE_METATYPE(TestHttpServer::Response)
Q_DECLARE_METATYPE(TestHttpServer::Fault)
