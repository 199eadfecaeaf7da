#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

// A proxy on 127.0.0.1 for tests that records every request it is asked to carry and carries it
// to this machine only: whatever host a request names, it goes to 127.0.0.1 on the port it
// names, where the test's own servers listen. One port speaks both HTTP proxying (requests
// with an absolute address, and CONNECT tunnels) and SOCKS5 (CONNECT, with or without a user
// name and password), told apart by the first byte.
class RecordingProxy : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        enum class Kind { http, connect, socks5 } kind;
        // The absolute address of an HTTP request, or "host:port" of a tunnel.
        QString target;
        // The credentials the client signed in with ("user:password"), empty for none.
        QString signedInAs;
    };

    // What the proxy does with each connection: carries it, or fails as a broken proxy does.
    enum class Behaviour {
        carry,
        // Reads the client's first bytes and closes the connection without a word.
        closeAtOnce,
        // Reads everything and never answers.
        silent,
    };

    explicit RecordingProxy(QObject *parent = nullptr);
    ~RecordingProxy() override;

    bool start();
    quint16 port() const { return m_server.serverPort(); }
    // From now on a request is carried only with these credentials: HTTP asks with a 407,
    // SOCKS5 offers only the user name and password method.
    void requireSignIn(const QString &user, const QString &password);
    void requireNoSignIn() { m_required.reset(); }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // Connections a client opened to the proxy, whatever became of them.
    int connections() const { return m_connections; }

    const QList<Seen> &seen() const { return m_seen; }
    // The targets seen, in order, that contain `part`.
    QStringList targetsContaining(const QString &part) const;
    // How many times an HTTP request was refused with a 407.
    int refusals() const { return m_refusals; }
    // The credentials of the refused requests ("user:password", empty for none), in order.
    const QStringList &refusedSignIns() const { return m_refusedSignIns; }
    void clear();

signals:
    void requestSeen();

private:
    void serve(QTcpSocket *client);
    void serveHttp(QTcpSocket *client);
    void serveSocks(QTcpSocket *client);
    void record(Seen::Kind kind, const QString &target, const QString &signedInAs);
    // Joins `client` to a new connection to 127.0.0.1:`port`, sending `first` there once open.
    void carry(QTcpSocket *client, quint16 port, const QByteArray &first);
    bool signedIn(const QString &credentials) const;

    QTcpServer m_server;
    QList<Seen> m_seen;
    std::optional<QString> m_required;
    int m_refusals = 0;
    QStringList m_refusedSignIns;
    int m_connections = 0;
    Behaviour m_behaviour = Behaviour::carry;
};
