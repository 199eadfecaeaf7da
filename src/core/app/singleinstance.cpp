#include "app/singleinstance.h"

#include "app/commandline.h"
#include "platform/appfolders.h"
#include "platform/atomicfile.h"
#include "platform/privatefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {

// How long a later start keeps trying to reach a running one that is still starting up.
constexpr int handOverPatienceMs = 5000;
constexpr int socketTimeoutMs = 2000;

// The running one's answers, and the later start's word that it still waits for the request
// to be carried out: a start that gave up (and said so) must not see it happen after all.
constexpr char takenAnswer[] = "ok";
constexpr char tooLongAnswer[] = "too-long";
constexpr char refusedAnswer[] = "refused";
constexpr char goAhead[] = "go";

QString profileKey(const QString &profileFolder)
{
    const QString folder = QDir::cleanPath(QDir(profileFolder).absolutePath());
    return QStringLiteral("nimbrel-")
           + QString::fromLatin1(
               QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

void answer(QLocalSocket *socket, const char *word)
{
    socket->write(QByteArray(word) + '\n');
    socket->disconnectFromServer();
}

} // namespace

SingleInstance::SingleInstance(const QString &profileFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_profileFolder(profileFolder)
    , m_runtimeFolder(runtimeFolder)
    , m_lockPath(QDir(profileFolder).filePath(QStringLiteral("instance.lock")))
    , m_recordPath(QDir(profileFolder).filePath(QStringLiteral("instance.socket-path")))
    , m_lock(m_lockPath)
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

std::unique_ptr<SingleInstance> SingleInstance::forStandardProfile(QObject *parent)
{
    return std::make_unique<SingleInstance>(AppFolders::standard().nimbrelData(),
                                            qEnvironmentVariable("XDG_RUNTIME_DIR"), parent);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    QDir().mkpath(m_profileFolder);
    // A lock left by a crashed process is removed by tryLock itself.
    return m_lock.tryLock(0);
}

void SingleInstance::tryLockMeanwhile()
{
    if (!m_firstTry.valid())
        m_firstTry = std::async(std::launch::async, [this] { return tryLock(); });
}

SingleInstance::Role SingleInstance::claim(const std::optional<QUrl> &address)
{
    const QByteArray line = encodeRequest({address});
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_firstTry.valid() ? m_firstTry.get() : tryLock()) {
            listen();
            return Role::primary;
        }
        // No lock can be made here at all (a read-only profile): start unguarded rather than
        // not at all.
        if (m_lock.error() != QLockFile::LockFailedError)
            return Role::primary;
        if (line.size() > maxRequestBytes)
            return Role::addressTooLong;
        switch (handOver(line)) {
        case HandOver::taken: return Role::handedOver;
        case HandOver::tooLong: return Role::addressTooLong;
        case HandOver::failed: break;
        }
        // The running one may still be starting, or may just have ended.
        if (waited.elapsed() > handOverPatienceMs)
            return Role::noAnswer;
        QThread::msleep(100);
    }
}

QString SingleInstance::socketFolder() const
{
    if (isPrivateFolder(m_runtimeFolder))
        return m_runtimeFolder;
    const QString own = QDir(m_profileFolder).filePath(QStringLiteral("instance"));
    return makePrivateFolder(own) ? own : QString();
}

bool SingleInstance::listen()
{
    const QString folder = socketFolder();
    if (folder.isEmpty()) {
        qWarning("Nimbrel: later starts cannot reach this one: no private folder for its socket");
        return false;
    }
#if defined(Q_OS_WIN)
    m_serverName = profileKey(m_profileFolder); // a named pipe, not a file
#else
    m_serverName = QDir(folder).filePath(profileKey(m_profileFolder) + QStringLiteral(".socket"));
#endif
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crash; the lock says no one listens on it.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        qWarning("Nimbrel: later starts cannot reach this one: %s", qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    // Later starts find the socket through the profile, whatever runtime folder they have.
    if (!writeFileAtomically(m_recordPath, m_serverName.toUtf8() + '\n'))
        qWarning("Nimbrel: later starts cannot reach this one: %s not written", qPrintable(m_recordPath));
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (m_connections >= maxConnections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(idleCloseMs);
    connect(idle, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    idle->start();
    auto taken = std::make_shared<std::optional<Request>>();
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, idle, taken] {
        idle->start();
        readFrom(socket, taken);
    });
}

void SingleInstance::readFrom(QLocalSocket *socket, std::shared_ptr<std::optional<Request>> taken)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxRequestBytes)
            answer(socket, tooLongAnswer);
        return;
    }
    const QByteArray line = socket->readLine(maxRequestBytes + 2);
    if (!*taken) {
        if (!line.endsWith('\n'))
            return answer(socket, tooLongAnswer);
        *taken = decodeRequest(line);
        if (!*taken)
            return answer(socket, refusedAnswer);
        // Carried out only once the later start says it still waits for it.
        socket->write(QByteArray(takenAnswer) + '\n');
        return;
    }
    const std::optional<Request> request = *taken;
    taken->reset();
    socket->disconnectFromServer();
    if (line.trimmed() == goAhead)
        emit activationRequested(request->address);
}

SingleInstance::HandOver SingleInstance::handOver(const QByteArray &line) const
{
    // Only a socket in a folder that no one else can enter may receive the address.
    QFile record(m_recordPath);
    const QString serverName = record.open(QIODevice::ReadOnly)
                                   ? QString::fromUtf8(record.read(4096).trimmed())
                                   : QString();
#if !defined(Q_OS_WIN)
    if (serverName.isEmpty() || !isPrivateFolder(QFileInfo(serverName).absolutePath()))
        return HandOver::failed;
#endif
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(socketTimeoutMs))
        return HandOver::failed;
    socket.write(line);
    if (!socket.waitForBytesWritten(socketTimeoutMs))
        return HandOver::failed;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(socketTimeoutMs))
            return HandOver::failed;
    }
    const QByteArray reply = socket.readLine().trimmed();
    if (reply == tooLongAnswer)
        return HandOver::tooLong;
    if (reply != takenAnswer)
        return HandOver::failed;
    socket.write(QByteArray(goAhead) + '\n');
    return socket.waitForBytesWritten(socketTimeoutMs) ? HandOver::taken : HandOver::failed;
}

QByteArray SingleInstance::encodeRequest(const Request &request)
{
    QJsonObject object{{QStringLiteral("request"), QStringLiteral("activate")}};
    if (request.address)
        object.insert(QStringLiteral("address"), request.address->toString(QUrl::FullyEncoded));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SingleInstance::Request> SingleInstance::decodeRequest(const QByteArray &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
    const QJsonObject object = document.object();
    if (!document.isObject()
        || object.value(QLatin1String("request")).toString() != QLatin1String("activate"))
        return std::nullopt;
    Request request;
    const QJsonValue address = object.value(QLatin1String("address"));
    if (address.isUndefined())
        return request;
    // Checked again here: the socket takes any process of this user.
    request.address = address.isString() ? CommandLine::webAddress(address.toString()) : std::nullopt;
    if (!request.address)
        return std::nullopt;
    return request;
}
