#include "app/singleinstance.h"

#include "app/commandline.h"
#include "platform/appfolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

// A request is one short line; anything longer is not one of ours.
constexpr qint64 maxRequestBytes = 64 * 1024;
// How long a later start keeps trying to reach a running one that is still starting up.
constexpr int handOverPatienceMs = 5000;
constexpr int socketTimeoutMs = 2000;

QString profileKey(const QString &profileFolder)
{
    const QString folder = QDir::cleanPath(QDir(profileFolder).absolutePath());
    return QStringLiteral("nimbrel-")
           + QString::fromLatin1(
               QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString serverNameFor(const QString &key, const QString &runtimeFolder)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(runtimeFolder)
    return key; // a named pipe, not a file
#else
    return QDir(runtimeFolder).filePath(key + QStringLiteral(".socket"));
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &profileFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_lockPath(QDir(runtimeFolder).filePath(profileKey(profileFolder) + QStringLiteral(".lock")))
    , m_serverName(serverNameFor(profileKey(profileFolder), runtimeFolder))
    , m_lock(m_lockPath)
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

std::unique_ptr<SingleInstance> SingleInstance::forStandardProfile(QObject *parent)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const AppFolders folders = AppFolders::standard();
    return std::make_unique<SingleInstance>(folders.nimbrelData(), runtime, parent);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim(const std::optional<QUrl> &address)
{
    const QByteArray line = encodeRequest({address});
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A lock left by a crashed process is removed by tryLock itself.
        if (m_lock.tryLock(0)) {
            listen();
            return Role::primary;
        }
        // No lock can be made here at all (a read-only runtime folder): start unguarded
        // rather than not at all.
        if (m_lock.error() != QLockFile::LockFailedError)
            return Role::primary;
        if (handOver(line))
            return Role::handedOver;
        // The running one may still be starting, or may just have ended.
        if (waited.elapsed() > handOverPatienceMs)
            return Role::noAnswer;
        QThread::msleep(100);
    }
}

bool SingleInstance::listen()
{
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
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > maxRequestBytes)
                socket->abort();
            return;
        }
        const std::optional<Request> request = decodeRequest(socket->readLine(maxRequestBytes));
        socket->write(request ? "ok\n" : "refused\n");
        socket->disconnectFromServer();
        if (request)
            emit activationRequested(request->address);
    });
}

bool SingleInstance::handOver(const QByteArray &line)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(socketTimeoutMs))
        return false;
    socket.write(line);
    if (!socket.waitForBytesWritten(socketTimeoutMs))
        return false;
    // The running one answers once it has taken the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(socketTimeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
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
