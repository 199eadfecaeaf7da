#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <functional>
#include <optional>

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
// followed (never from HTTPS down to HTTP), and a request with no traffic for the timeout
// fails. A body kept in memory that grows past maxDocumentBytes is cut off: the transfer is
// aborted and the request fails, so that no answer can fill the memory.
class HttpClient
{
public:
    static constexpr int defaultTimeoutMs = 60000;
    // Far above any real document (lists, notes, records, pages are kilobytes).
    static constexpr qint64 maxDocumentBytes = 8 * 1024 * 1024;

    explicit HttpClient(QNetworkAccessManager &network, int timeoutMs = defaultTimeoutMs);

    QNetworkAccessManager &network() const { return m_network; }
    // A request with the redirect policy and the timeout (the client's when none is given).
    QNetworkRequest request(const QUrl &url, std::optional<int> timeoutMs = std::nullopt) const;

    QCoro::Task<HttpResponse> get(const QUrl &url, std::optional<int> timeoutMs = std::nullopt) const;
    QCoro::Task<HttpResponse> send(const QByteArray &method, const QNetworkRequest &request,
                                   const QByteArray &body = {}) const;
    // What a download holds in memory at most before it is written to its sink.
    static constexpr qint64 streamBufferBytes = 1024 * 1024;

    // A GET whose body is written to `sink` as it arrives instead of being kept in memory;
    // the response's body stays empty. It follows redirects to HTTPS addresses only.
    QCoro::Task<HttpResponse> download(const QUrl &url, QIODevice &sink) const;

    // Ends every request of the network manager now, as a transport failure, and fails every
    // later one at once: no task waits on a reply of a manager that is about to go.
    void shutDown();
    bool isShutDown() const { return m_isShutDown; }

private:
    QCoro::Task<HttpResponse> finish(QNetworkReply *reply, QIODevice *sink) const;

    QNetworkAccessManager &m_network;
    int m_timeoutMs;
    bool m_isShutDown = false;
};
