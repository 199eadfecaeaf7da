/*
 * Accepts connections on the loopback address and turns each into a recorded, two-way relay to a
 * local port. serve() applies the behaviour set at that moment, then peeks at the first byte to
 * hand the socket to serveHttp() or serveSocks(). Each of these gathers bytes until a request is
 * whole, checks the sign-in, calls record() and passes the socket to carry(), which joins it to
 * the origin. Everything runs in socket signals, so the test's event loop must run for the proxy
 * to work.
 */
#include "recordingproxy.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

// Whether `buffer` holds a whole request head (the request line and its header lines).
qsizetype headEnd(const QByteArray &buffer)
{
    // The result is the offset just past the blank line, or -1 while the head is incomplete: "GET
    // / HTTP/1.1" and its blank line give 14 + 4 = 18.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    return end < 0 ? -1 : end + 4;
}

QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        // Only the header's side is lowered, so callers must pass `name` in lower case. The first
        // match wins.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QString basicCredentials(const QByteArray &authorization)
{
    // Another scheme gives an empty string, the same as no header at all.
    if (!authorization.toLower().startsWith("basic "))
        return {};
    return QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6).trimmed()));
}

} // namespace

RecordingProxy::RecordingProxy(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection())
            serve(client);
    });
}

RecordingProxy::~RecordingProxy() = default;

bool RecordingProxy::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void RecordingProxy::requireSignIn(const QString &user, const QString &password)
{
    // Both readers build "user:password" in this same form, so signedIn() need only compare
    // strings.
    m_required = user + QLatin1Char(':') + password;
}

QStringList RecordingProxy::targetsContaining(const QString &part) const
{
    QStringList targets;
    for (const Seen &seen : m_seen) {
        if (seen.target.contains(part))
            targets.append(seen.target);
    }
    return targets;
}

void RecordingProxy::clear()
{
    // Only the records are reset: the required sign-in, the behaviour and open connections stay as
    // they are.
    m_seen.clear();
    m_refusals = 0;
    m_refusedSignIns.clear();
    m_connections = 0;
}

bool RecordingProxy::signedIn(const QString &credentials) const
{
    // With no sign-in required, whatever credentials the client sent are accepted, and they are
    // still recorded.
    return !m_required || credentials == *m_required;
}

void RecordingProxy::record(Seen::Kind kind, const QString &target, const QString &signedInAs)
{
    // Appended before the signal, so a slot already finds the request in seen().
    m_seen.append({kind, target, signedInAs});
    emit requestSeen();
}

void RecordingProxy::serve(QTcpSocket *client)
{
    // Deleting the client also deletes the origin socket, its child, and frees the reader's
    // buffer, which hangs on its destroyed signal.
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    ++m_connections;
    if (m_behaviour == Behaviour::silent) {
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        return;
    }
    if (m_behaviour == Behaviour::closeAtOnce) {
        connect(client, &QTcpSocket::readyRead, client, [client] {
            client->readAll();
            client->disconnectFromHost();
        });
        return;
    }
    // The first byte says which protocol the client speaks; each reader takes over from there.
    // Held by the slot itself: freed with it, also when the client goes before it says anything.
    const auto first = std::make_shared<QMetaObject::Connection>();
    *first = connect(client, &QTcpSocket::readyRead, this, [this, client, first] {
        // This slot must run once only, or it would go on choosing a reader for each later packet.
        // The handle is shared because it is known only after connect() has returned.
        QObject::disconnect(*first);
        // peek() leaves the byte in the socket, as the reader needs it as part of the request.
        if (client->peek(1) == QByteArray(1, '\x05'))
            serveSocks(client);
        else
            serveHttp(client);
    });
}

void RecordingProxy::serveHttp(QTcpSocket *client)
{
    // A head may arrive in several pieces, so the buffer outlives each call and goes with the
    // socket.
    auto *pending = new QByteArray;
    connect(client, &QObject::destroyed, this, [pending] { delete pending; });
    const auto reading = std::make_shared<QMetaObject::Connection>();
    const auto readHead = [this, client, pending, reading] {
        *pending += client->readAll();
        const qsizetype end = headEnd(*pending);
        if (end < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below removes.
        QList<QByteArray> lines = pending->left(end - 4).split('\n');
        for (QByteArray &line : lines)
            line = line.trimmed();
        const QList<QByteArray> requestLine = lines.value(0).split(' ');
        const QByteArray method = requestLine.value(0);
        const QString target = QString::fromLatin1(requestLine.value(1));
        const QString credentials = basicCredentials(headerValue(lines, "proxy-authorization"));
        // The reader stays connected after a refusal and the buffer is emptied, so the client can
        // try again with credentials on the same connection. The zero Content-Length tells it that
        // the answer is complete.
        if (!signedIn(credentials)) {
            ++m_refusals;
            m_refusedSignIns.append(credentials);
            pending->clear();
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"nimbrel-test\"\r\n"
                          "Content-Length: 0\r\n\r\n");
            return;
        }
        // carry() reads the client from here on; a reader still connected would take bytes meant
        // for the origin.
        QObject::disconnect(*reading);
        if (method == "CONNECT") {
            record(Seen::Kind::connect, target, credentials);
            // Only the last part matters, as the host is recorded but not contacted: "a.test:8443"
            // leads to local port 8443.
            const quint16 port = quint16(target.section(QLatin1Char(':'), -1).toUInt());
            // Success is answered before the origin is reached, so a failed connection shows to
            // the client as a tunnel that closes.
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            carry(client, port, pending->mid(end));
            return;
        }
        record(Seen::Kind::http, target, credentials);
        const QUrl url(target);
        // To the origin in origin form, one request a connection: each one is seen here.
        QByteArray forwarded = method + ' ' + url.path(QUrl::FullyEncoded).toLatin1();
        if (url.hasQuery())
            forwarded += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        forwarded += " HTTP/1.1\r\n";
        for (const QByteArray &line : lines.mid(1)) {
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            // The sign-in is meant for the proxy, so it is not passed on, and the client's
            // Connection header gives way to the "close" added below.
            if (!name.startsWith("proxy-") && name != "connection" && !line.isEmpty())
                forwarded += line + "\r\n";
        }
        forwarded += "Connection: close\r\n\r\n" + pending->mid(end);
        carry(client, quint16(url.port(80)), forwarded);
    };
    *reading = connect(client, &QTcpSocket::readyRead, this, readHead);
    // The bytes that led here are already waiting in the socket; without this call they would lie
    // there until more arrived, which may never happen.
    readHead();
}

void RecordingProxy::serveSocks(QTcpSocket *client)
{
    // Greeting, then (when asked for) the user name and password, then the CONNECT request.
    enum class Step { greeting, signIn, request };
    struct State
    {
        Step step = Step::greeting;
        QByteArray buffer;
        QString credentials;
    };
    auto *state = new State;
    connect(client, &QObject::destroyed, this, [state] { delete state; });
    const auto reading = std::make_shared<QMetaObject::Connection>();
    const auto read = [this, client, state, reading] {
        // A packet may hold part of a step or several steps. Each step returns until it has all
        // its bytes and then removes them, and the checks follow one another without else, so
        // bytes of the next step are handled in the same call.
        state->buffer += client->readAll();
        QByteArray &in = state->buffer;
        if (state->step == Step::greeting) {
            // A greeting is the version, a count and that many methods: 05 01 00 is whole at 2 + 1
            // = 3 bytes. The cast keeps counts above 127 from turning negative where char is
            // signed.
            if (in.size() < 2 || in.size() < 2 + quint8(in[1]))
                return;
            const QByteArray methods = in.mid(2, quint8(in[1]));
            in.remove(0, 2 + methods.size());
            // Only one method is acceptable at a time: 2 (user name and password) when a sign-in
            // is required, otherwise 0 (none). A client that does not offer it is told so with FF
            // and let go.
            const char wanted = m_required ? '\x02' : '\x00';
            if (!methods.contains(wanted)) {
                client->write(QByteArray("\x05\xff", 2));
                client->disconnectFromHost();
                return;
            }
            client->write(QByteArray("\x05", 1) + wanted);
            state->step = m_required ? Step::signIn : Step::request;
        }
        if (state->step == Step::signIn) {
            // The password's length comes after the name, so this first makes sure that byte is
            // there; the check below then waits for the password. User "u" with password "p" takes
            // 3 + 1 + 1 = 5 bytes.
            if (in.size() < 2 || in.size() < 3 + quint8(in[1]))
                return;
            const int userLength = quint8(in[1]);
            const int passwordLength = quint8(in[2 + userLength]);
            if (in.size() < 3 + userLength + passwordLength)
                return;
            state->credentials = QString::fromUtf8(in.mid(2, userLength)) + QLatin1Char(':')
                                 + QString::fromUtf8(in.mid(3 + userLength, passwordLength));
            in.remove(0, 3 + userLength + passwordLength);
            const bool accepted = signedIn(state->credentials);
            client->write(QByteArray("\x01", 1) + (accepted ? '\x00' : '\x01'));
            if (!accepted) {
                client->disconnectFromHost();
                return;
            }
            state->step = Step::request;
        }
        // The address type is at byte 3, and for a host name its length is at byte 4, hence five
        // bytes before anything is read.
        if (in.size() < 5)
            return;
        const char addressType = in[3];
        qsizetype addressEnd = 0;
        QString host;
        if (addressType == '\x03') {
            // For "a.test" the length byte is 6, so the address ends at 11 and the request is
            // whole at 13 bytes, port included.
            addressEnd = 5 + quint8(in[4]);
            if (in.size() < addressEnd + 2)
                return;
            host = QString::fromLatin1(in.mid(5, quint8(in[4])));
        } else {
            // An IPv4 address ends at 8, so 10 bytes are needed; an IPv6 one ends at 20 and needs
            // 22.
            const int length = addressType == '\x04' ? 16 : 4;
            addressEnd = 4 + length;
            if (in.size() < addressEnd + 2)
                return;
            if (length == 16) {
                Q_IPV6ADDR address;
                std::memcpy(address.c, in.constData() + 4, 16);
                host = QHostAddress(address).toString();
            } else {
                host = QHostAddress(qFromBigEndian<quint32>(in.constData() + 4)).toString();
            }
        }
        // The port is in network byte order: 1F 90 is 8080.
        const quint16 port = qFromBigEndian<quint16>(in.constData() + addressEnd);
        const QByteArray rest = in.mid(addressEnd + 2);
        QObject::disconnect(*reading);
        record(Seen::Kind::socks5, host + QLatin1Char(':') + QString::number(port), state->credentials);
        // The length is given because the reply holds zero bytes, at which a plain string would
        // end.
        client->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        carry(client, port, rest);
    };
    *reading = connect(client, &QTcpSocket::readyRead, this, read);
    read();
}

void RecordingProxy::carry(QTcpSocket *client, quint16 port, const QByteArray &first)
{
    // As a child of the client, the origin socket cannot outlive it.
    auto *origin = new QTcpSocket(client);
    connect(origin, &QTcpSocket::connected, client, [origin, first] {
        if (!first.isEmpty())
            origin->write(first);
    });
    // Each relay slot has the socket it writes to as its context, so it is dropped when that
    // socket is destroyed.
    connect(client, &QTcpSocket::readyRead, origin, [client, origin] { origin->write(client->readAll()); });
    connect(origin, &QTcpSocket::readyRead, client, [client, origin] { client->write(origin->readAll()); });
    connect(origin, &QTcpSocket::disconnected, client, [client, origin] {
        // Whatever the origin sent last is passed on first; disconnectFromHost() then closes only
        // once it is written.
        client->write(origin->readAll());
        client->disconnectFromHost();
    });
    connect(origin, &QTcpSocket::errorOccurred, client, [client](QAbstractSocket::SocketError error) {
        // An origin that closes normally is handled by the slot above. A refused connection never
        // emits disconnected, so the client has to be let go here.
        if (error != QAbstractSocket::RemoteHostClosedError)
            client->disconnectFromHost();
    });
    connect(client, &QTcpSocket::disconnected, origin, [origin] { origin->disconnectFromHost(); });
    origin->connectToHost(QHostAddress::LocalHost, port);
}
