#pragma once

#include <QHttpServer>
#include <QHttpServerResponder>

#include <functional>
#include <initializer_list>
#include <utility>

// Qt HTTP Server changed how a server is put on a port, how an unrouted request is handed over
// and how response headers are given in 6.8; the development server speaks both through these.
namespace HttpServerVersions {

using Handler = std::function<void(const QHttpServerRequest &, QHttpServerResponder &&)>;
using Headers = std::initializer_list<std::pair<QByteArray, QByteArray>>;

// Every request that no route takes goes to `handler`.
void setMissingHandler(QHttpServer &server, Handler handler);
// Puts `server` on 127.0.0.1:`port` (0: the system picks); the port, or 0 when it cannot be had.
quint16 listenOnLoopback(QHttpServer &server, quint16 port);
void write(QHttpServerResponder &responder, const QByteArray &body, Headers headers,
           QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok);

} // namespace HttpServerVersions
