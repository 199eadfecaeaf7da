/*
 * Gives callers one set of calls that compiles on either side of Qt 6.8. Two of the functions
 * choose their form at compile time, while listening takes the same path in both, through a socket
 * made here.
 */
#include "httpserverversions.h"

#include <QTcpServer>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QHttpHeaders>
#endif

namespace HttpServerVersions {

void setMissingHandler(QHttpServer &server, Handler handler)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    server.setMissingHandler(&server, [handler = std::move(handler)](const QHttpServerRequest &request,
                                                                     QHttpServerResponder &responder) {
        // This form of the callback receives the responder as an lvalue, so it is moved on to fit
        // the rvalue parameter of `Handler`.
        handler(request, std::move(responder));
    });
#else
    server.setMissingHandler(std::move(handler));
#endif
}

quint16 listenOnLoopback(QHttpServer &server, quint16 port)
{
    auto *socket = new QTcpServer(&server);
    if (!socket->listen(QHostAddress::LocalHost, port)) {
        // The socket is already a child of the server, so without this a failed attempt would
        // linger until the server is destroyed.
        delete socket;
        return 0;
    }
    server.bind(socket);
    // Asked of the socket, because a `port` of 0 is replaced by a real number only once it
    // listens.
    return socket->serverPort();
}

void write(QHttpServerResponder &responder, const QByteArray &body, Headers headers,
           QHttpServerResponder::StatusCode status)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QHttpHeaders list;
    for (const auto &[name, value] : headers)
        list.append(name, value);
    responder.write(body, list, status);
#else
    responder.write(body, headers, status);
#endif
}

} // namespace HttpServerVersions
