#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One running application per profile: the web engine's profile cannot be shared by two
// processes. The first start holds a lock file and listens on a local socket, both in the
// user's runtime folder; a later start hands its request (bring the window forward, maybe open
// an address) to it and ends. The lock names its process, so one left by a crash is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process runs the application
        handedOver, // the running one took the request; this process ends
        noAnswer,   // another live process holds the profile but does not answer
    };

    // `profileFolder` tells profiles apart; `runtimeFolder` holds the lock and the socket.
    SingleInstance(const QString &profileFolder, const QString &runtimeFolder, QObject *parent = nullptr);
    // The user's runtime folder for the standard profile folder.
    static std::unique_ptr<SingleInstance> forStandardProfile(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the primary instance, or hands the request to the running one. Blocks briefly
    // (local socket only); called before any window exists.
    Role claim(const std::optional<QUrl> &address);

    QString lockPath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

    // What a later start asks of the running one.
    struct Request
    {
        std::optional<QUrl> address;
    };
    // The request's wire form (one JSON line) and its reading; a line that is not a request,
    // or whose address is not a web address, reads as none.
    static QByteArray encodeRequest(const Request &request);
    static std::optional<Request> decodeRequest(const QByteArray &line);

signals:
    // A later start asked for the window, with the address it was given, if any.
    void activationRequested(const std::optional<QUrl> &address);

private:
    bool listen();
    bool handOver(const QByteArray &line);
    void serve(QLocalSocket *socket);

    QString m_lockPath;
    QString m_serverName;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
