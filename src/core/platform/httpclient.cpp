#include "platform/httpclient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoronetworkreply.h>

#include <memory>

namespace {

// Qt reports an HTTP error status as a reply error too (content and server errors); those
// replies carry a whole answer. A connection that broke, even after the status line, did not.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || error == QNetworkReply::ProtocolInvalidOperationError
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

HttpResponse shutDownResponse()
{
    HttpResponse response;
    response.errorString = QCoreApplication::translate("HttpClient", "The application is quitting");
    return response;
}

} // namespace

HttpClient::HttpClient(QNetworkAccessManager &network, int timeoutMs)
    : m_network(network)
    , m_timeoutMs(timeoutMs)
{}

QNetworkRequest HttpClient::request(const QUrl &url, std::optional<int> timeoutMs) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs.value_or(m_timeoutMs));
    return request;
}

QCoro::Task<HttpResponse> HttpClient::get(const QUrl &url, std::optional<int> timeoutMs) const
{
    co_return co_await send("GET", request(url, timeoutMs));
}

QCoro::Task<HttpResponse> HttpClient::send(const QByteArray &method, const QNetworkRequest &request,
                                           const QByteArray &body) const
{
    if (m_isShutDown)
        co_return shutDownResponse();
    co_return co_await finish(m_network.sendCustomRequest(request, method, body), nullptr);
}

QCoro::Task<HttpResponse> HttpClient::download(const QUrl &url, QIODevice &sink) const
{
    if (m_isShutDown)
        co_return shutDownResponse();
    QNetworkRequest fileRequest = request(url);
    fileRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = m_network.get(fileRequest);
    // What a file download leads to must be as safe as a start from HTTPS, whatever the first
    // address was.
    auto refusedTarget = std::make_shared<QUrl>();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, refusedTarget](const QUrl &target) {
        if (target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
            emit reply->redirectAllowed();
        } else {
            *refusedTarget = target;
            reply->abort();
        }
    });
    HttpResponse response = co_await finish(reply, &sink);
    if (!refusedTarget->isEmpty()) {
        response.transportOk = false;
        response.errorString = QCoreApplication::translate(
                                   "HttpClient",
                                   "The download was redirected to an address that is not secure (HTTPS): %1")
                                   .arg(refusedTarget->toDisplayString());
    }
    co_return response;
}

void HttpClient::shutDown()
{
    m_isShutDown = true;
    // The task waiting on an aborted reply goes on with a failure; what it asks for next
    // fails without a request.
    QList<QPointer<QNetworkReply>> running;
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
        running << reply;
    for (const QPointer<QNetworkReply> &reply : running) {
        if (reply && reply->isRunning())
            reply->abort();
    }
    // A task waiting on a reply is resumed by a queued call, which no event loop may run any
    // more: deliver those now, for the aborted replies and those finished just before. The
    // call is queued to a receiver of the coroutine library's own (the reply itself in older
    // QCoro, a private object in newer), so every queued call of this thread goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QCoro::Task<HttpResponse> HttpClient::finish(QNetworkReply *rawReply, QIODevice *sink) const
{
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        rawReply, [](QNetworkReply *r) { r->deleteLater(); });
    bool sinkFailed = false;
    bool tooLarge = false;
    if (!sink) {
        // Qt reads ahead without limit unless told; with this bound a document that passes
        // the cap stops at it, however slowly the answer is looked at.
        reply->setReadBufferSize(maxDocumentBytes + 1);
        // The announced length or the bytes so far; either way nothing more is read.
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [&reply, &tooLarge](qint64 received, qint64 total) {
                             if (tooLarge || qMax(received, total) <= maxDocumentBytes)
                                 return;
                             tooLarge = true;
                             reply->abort();
                         });
    }
    if (sink) {
        // Without a bound the network thread takes the body as fast as it comes and queues it
        // for this thread: a file larger than the memory would fill it. Bounded, the socket is
        // read only as fast as the sink writes.
        reply->setReadBufferSize(streamBufferBytes);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&reply, sink, &sinkFailed] {
            const QByteArray chunk = reply->readAll();
            if (sink->write(chunk) != chunk.size())
                sinkFailed = true;
        });
    }
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));

    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.status = status.isValid() ? status.toInt() : 0;
    response.transportOk = reply->error() == QNetworkReply::NoError
                           || (response.status != 0 && isHttpStatusError(reply->error()));
    response.errorString = reply->errorString();
    if (sink) {
        const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray(); // closed when aborted
        if (sink->write(rest) != rest.size())
            sinkFailed = true;
        if (sinkFailed) {
            response.transportOk = false;
            response.errorString = sink->errorString();
        }
    } else if (tooLarge) {
        response = HttpResponse{};
        response.errorString = QCoreApplication::translate("HttpClient", "The answer is larger than %1 MiB.")
                                   .arg(maxDocumentBytes / (1024 * 1024));
    } else {
        response.body = reply->isOpen() ? reply->readAll() : QByteArray(); // closed when aborted
    }
    co_return response;
}
