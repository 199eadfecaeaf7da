#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The answer to one request. `transportOk` is false when no HTTP response arrived at all
// (connection refused or dropped, DNS, TLS, timeout); an HTTP error status is a response.
struct HttpResponse
{
    bool transportOk = false;
    int status = 0; // 0 when there was no HTTP response
    QByteArray body;
    QString errorString;

    bool isHttpSuccess() const { return transportOk && status >= 200 && status < 300; }
};

// Requests through the application's one shared network manager. Ordinary 3xx redirects are
// followed (never from HTTPS down to HTTP), and a request with no traffic for `timeoutMs`
// fails.
class HttpClient
{
public:
    static constexpr int defaultTimeoutMs = 60000;

    explicit HttpClient(QNetworkAccessManager &network);

    QNetworkAccessManager &network() const { return m_network; }
    QNetworkRequest request(const QUrl &url, int timeoutMs = defaultTimeoutMs) const;

    QCoro::Task<HttpResponse> get(const QUrl &url, int timeoutMs = defaultTimeoutMs) const;
    QCoro::Task<HttpResponse> send(const QByteArray &method, const QNetworkRequest &request,
                                   const QByteArray &body = {}) const;
    // A GET whose body is written to `sink` as it arrives instead of being kept in memory;
    // the response's body stays empty.
    QCoro::Task<HttpResponse> download(const QUrl &url, QIODevice &sink) const;

    // Ends every request of the network manager now, as a transport failure, and fails every
    // later one at once: no task waits on a reply of a manager that is about to go.
    void shutDown();
    bool isShutDown() const { return m_isShutDown; }

private:
    QCoro::Task<HttpResponse> finish(QNetworkReply *reply, QIODevice *sink) const;

    QNetworkAccessManager &m_network;
    bool m_isShutDown = false;
};
