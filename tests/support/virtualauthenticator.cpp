/*
 * Gives a page in the web engine a software passkey device, driven over the engine's remote
 * debugging protocol. openDebuggingPort() has to run before the engine starts, since the engine
 * reads the variable then. attach() finds the page's WebSocket address through the port's HTTP
 * list, connects and adds the device, whose id it keeps. credentials() and clearCredentials() then
 * address that device, and all commands go through call(), which turns the asynchronous exchange
 * into a waiting one.
 */
#include "virtualauthenticator.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

const char debuggingPortVariable[] = "QTWEBENGINE_REMOTE_DEBUGGING";

QUrl debuggingAddress(const QString &path)
{
    return QUrl(QStringLiteral("http://") + qEnvironmentVariable(debuggingPortVariable) + path);
}

} // namespace

bool VirtualAuthenticator::openDebuggingPort()
{
    // Listening without a port number lets the system pick a free one. The probe is closed again
    // so that the engine can bind that port itself.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return false;
    const QByteArray address = "127.0.0.1:" + QByteArray::number(probe.serverPort());
    probe.close();
    return qputenv(debuggingPortVariable, address);
}

QString VirtualAuthenticator::pageSocketAddress(const QUrl &pageUrl)
{
    // The engine lists its pages once they have started loading; a page just created may not
    // be there yet.
    QNetworkAccessManager network;
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            // Each round fetches the list anew. A request that fails or takes over 5 seconds only
            // ends its round, and the wait goes on until its 10 seconds are used up.
            QNetworkReply *reply = network.get(
                QNetworkRequest(debuggingAddress(QStringLiteral("/json/list"))));
            QSignalSpy finished(reply, &QNetworkReply::finished);
            if (!finished.wait(5000) || reply->error() != QNetworkReply::NoError) {
                reply->deleteLater();
                return false;
            }
            const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
            reply->deleteLater();
            // Other targets, such as workers, are listed as well, hence the check of the type. The
            // address has to match as a whole, including query and fragment.
            for (const QJsonValue &target : targets) {
                if (target[QLatin1String("type")].toString() == QLatin1String("page")
                    && QUrl(target[QLatin1String("url")].toString()) == pageUrl)
                    found = target[QLatin1String("webSocketDebuggerUrl")].toString();
            }
            return !found.isEmpty();
        },
        10000);
    return found;
}

bool VirtualAuthenticator::attach(const QUrl &pageUrl)
{
    if (qEnvironmentVariableIsEmpty(debuggingPortVariable)) {
        qWarning("VirtualAuthenticator: the engine has no debugging port");
        return false;
    }
    const QString socketAddress = pageSocketAddress(pageUrl);
    if (socketAddress.isEmpty()) {
        qWarning("VirtualAuthenticator: no page at %s on the debugging port", qPrintable(pageUrl.toString()));
        return false;
    }
    // Created before open(), so that the signal cannot be missed.
    QSignalSpy connected(&m_socket, &QWebSocket::connected);
    m_socket.open(QUrl(socketAddress));
    if (!connected.wait(10000)) {
        qWarning("VirtualAuthenticator: %s", qPrintable(m_socket.errorString()));
        return false;
    }
    // The engine's own passkey interface stays on, so that its requests reach the
    // application's dialog as a real key's would.
    if (!call(QStringLiteral("WebAuthn.enable"), {{QStringLiteral("enableUI"), true}}))
        return false;
    // A built-in device that stores passkeys itself and confirms presence and identity on its own,
    // so that no test has to touch or unlock anything.
    const QJsonObject options{
        {QStringLiteral("protocol"), QStringLiteral("ctap2")},
        {QStringLiteral("transport"), QStringLiteral("internal")},
        {QStringLiteral("hasResidentKey"), true},
        {QStringLiteral("hasUserVerification"), true},
        {QStringLiteral("isUserVerified"), true},
        {QStringLiteral("automaticPresenceSimulation"), true},
    };
    // A failed call becomes an empty object and then an empty id, so the one check below covers
    // both a refusal and a missing id.
    m_authenticatorId = call(QStringLiteral("WebAuthn.addVirtualAuthenticator"),
                             {{QStringLiteral("options"), options}})
                            .value_or(QJsonObject())
                            .value(QLatin1String("authenticatorId"))
                            .toString();
    return !m_authenticatorId.isEmpty();
}

// A failed call gives an empty array, the same as a device without passkeys; only the warning from
// call() tells them apart.
QJsonArray VirtualAuthenticator::credentials()
{
    return call(QStringLiteral("WebAuthn.getCredentials"),
                {{QStringLiteral("authenticatorId"), m_authenticatorId}})
        .value_or(QJsonObject())
        .value(QLatin1String("credentials"))
        .toArray();
}

bool VirtualAuthenticator::clearCredentials()
{
    // The result may be an empty object, so success is judged by there being one at all.
    return call(QStringLiteral("WebAuthn.clearCredentials"),
                {{QStringLiteral("authenticatorId"), m_authenticatorId}})
        .has_value();
}

std::optional<QJsonObject> VirtualAuthenticator::call(const QString &method, const QJsonObject &params,
                                                      int timeoutMs)
{
    const int id = ++m_lastId;
    QJsonObject answer;
    // The socket also delivers events, which carry no id and read as 0, and perhaps a late answer
    // to an earlier call; only the message with this call's id is kept.
    auto receive = [&](const QString &text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.value(QLatin1String("id")).toInt() == id)
            answer = message;
    };
    // Connected before the command is sent, so that the answer finds a listener.
    const QMetaObject::Connection listening = QObject::connect(&m_socket, &QWebSocket::textMessageReceived,
                                                               receive);
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                                         {QStringLiteral("method"), method},
                                                                         {QStringLiteral("params"), params}})
                                                   .toJson(QJsonDocument::Compact)));
    (void)QTest::qWaitFor([&] { return !answer.isEmpty(); }, timeoutMs);
    // The handler refers to local variables of this call, so it must not stay connected after the
    // return.
    QObject::disconnect(listening);
    // Empty means that the time ran out; an `error` member means that the engine refused the
    // command.
    if (answer.isEmpty() || answer.contains(QLatin1String("error"))) {
        qWarning("VirtualAuthenticator: %s: %s", qPrintable(method),
                 answer.isEmpty()
                     ? "no answer"
                     : QJsonDocument(answer.value(QLatin1String("error")).toObject()).toJson().constData());
        return std::nullopt;
    }
    return answer.value(QLatin1String("result")).toObject();
}
