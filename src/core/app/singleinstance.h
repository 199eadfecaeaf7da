#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QUrl>

#include <future>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One running application per profile: the web engine's profile cannot be shared by two
// processes. The first start holds a lock file in the profile's own data folder, so that every
// start on that profile meets it whatever its environment, and listens on a local socket in a
// folder only this user can enter (the runtime folder, else one inside the profile); the
// profile names that socket for later starts. A later start hands its request (bring the
// window forward, maybe open an address) to it and ends. The lock names its process, so one
// left by a crash is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        primary,        // this process runs the application
        handedOver,     // the running one took the request; this process ends
        noAnswer,       // another live process holds the profile but does not answer
        addressTooLong, // the address is longer than a hand-over takes
    };

    // Longest request line the running one takes; an address that makes it longer is refused.
    static constexpr qint64 maxRequestBytes = 64 * 1024;
    // A connection that sends nothing for this long is closed.
    static constexpr int idleCloseMs = 5000;
    // Connections served at once; more are closed as they come.
    static constexpr int maxConnections = 8;

    // `profileFolder` is the profile's data folder (it holds the lock); `runtimeFolder` is
    // where the socket goes when it is a private folder (empty: none).
    SingleInstance(const QString &profileFolder, const QString &runtimeFolder, QObject *parent = nullptr);
    // The standard profile folder and the user's runtime folder ($XDG_RUNTIME_DIR).
    static std::unique_ptr<SingleInstance> forStandardProfile(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Starts taking the lock on a thread of its own while the caller goes on with its start:
    // the lock file is synced to the disk before it holds, which may take a while. claim()
    // then uses that first try.
    void tryLockMeanwhile();
    // Becomes the primary instance, or hands the request to the running one. Blocks briefly
    // (local socket only); called before any window exists.
    Role claim(const std::optional<QUrl> &address);

    QString lockPath() const { return m_lockPath; }
    // The file in the profile that names the running one's socket.
    QString socketRecordPath() const { return m_recordPath; }
    // The socket this primary instance listens on; empty before claim() made it primary.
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
    enum class HandOver { taken, failed, tooLong };

    bool tryLock();
    bool listen();
    QString socketFolder() const;
    HandOver handOver(const QByteArray &line) const;
    void serve(QLocalSocket *socket);
    void readFrom(QLocalSocket *socket, std::shared_ptr<std::optional<Request>> taken);

    QString m_profileFolder;
    QString m_runtimeFolder;
    QString m_lockPath;
    QString m_recordPath;
    QString m_serverName;
    QLockFile m_lock;
    std::future<bool> m_firstTry;
    QLocalServer *m_server = nullptr;
    int m_connections = 0;
};
