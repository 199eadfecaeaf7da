#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>

#include <optional>

// A security key that exists only inside the web engine, made through the engine's own
// debugging protocol on a local port: with it a page's passkey requests run to the end on a
// machine without a real key, and still go through the application's dialog (the engine's
// user interface is left on). One per page; it goes when the page does.
class VirtualAuthenticator
{
public:
    // Opens the engine's debugging port on 127.0.0.1, on a port free at the time; before the
    // engine starts (a test's prepare step). False when no port could be found.
    static bool openDebuggingPort();

    // Connects to the page of the engine whose address is `pageUrl` and gives it a key built
    // into the device (a page asks for it as "platform", "internal") that keeps discoverable
    // passkeys, verifies its user and is touched as soon as it is asked.
    // False (with a warning saying why) when the port, the page or the key cannot be had.
    bool attach(const QUrl &pageUrl);

    // The passkeys the key holds, and forgetting them all.
    QJsonArray credentials();
    bool clearCredentials();

private:
    // One command of the protocol and its result; none (with a warning) on an error or no
    // answer within `timeoutMs`.
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params = {},
                                    int timeoutMs = 10000);
    QString pageSocketAddress(const QUrl &pageUrl);

    QWebSocket m_socket;
    QString m_authenticatorId;
    int m_lastId = 0;
};
