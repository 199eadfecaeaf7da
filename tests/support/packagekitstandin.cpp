#include "packagekitstandin.h"

#include "updates/packageinstaller.h"

#include <QDBusError>
#include <QTimer>

namespace {

const QString service = QLatin1String(PackageInstaller::service);
const QString objectPath = QLatin1String(PackageInstaller::path);

} // namespace

PackageKitSessionStandIn::PackageKitSessionStandIn()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("packagekit-session-standin")))
{}

PackageKitSessionStandIn::~PackageKitSessionStandIn()
{
    // The name goes before the object, so no caller finds the name with nothing behind it.
    m_bus.unregisterService(service);
    m_bus.unregisterObject(objectPath);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

bool PackageKitSessionStandIn::offer()
{
    return m_bus.isConnected() && m_bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)
           && m_bus.registerService(service);
}

void PackageKitSessionStandIn::InstallPackageFiles(const QStringList &files, const QString &interaction,
                                                   const QVariantMap &platformData)
{
    Q_UNUSED(interaction);
    Q_UNUSED(platformData);
    // Files are recorded even when the call is then refused.
    received << files;
    if (!refusal.isEmpty())
        sendErrorReply(QStringLiteral("org.freedesktop.PackageKit.Modify2.Cancelled"), refusal);
}

PackageKitDaemonStandIn::PackageKitDaemonStandIn()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SystemBus,
                                          QStringLiteral("packagekit-daemon-standin")))
{}

PackageKitDaemonStandIn::~PackageKitDaemonStandIn()
{
    m_bus.unregisterService(service);
    // Transactions are registered on paths below this one, so the whole tree is removed.
    m_bus.unregisterObject(objectPath, QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

bool PackageKitDaemonStandIn::offer()
{
    return m_bus.isConnected() && m_bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)
           && m_bus.registerService(service);
}

QDBusObjectPath PackageKitDaemonStandIn::CreateTransaction()
{
    auto transaction = std::make_shared<PackageKitTransactionStandIn>(*this);
    // Counted before the new one is added: the first transaction ends in /1, the second in /2.
    // None is removed from the list, so no path is used twice.
    const QString path = objectPath + QStringLiteral("/%1").arg(m_transactions.size() + 1);
    m_bus.registerObject(path, transaction.get(),
                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    // Registering does not take ownership; this list keeps the transaction alive after the call
    // returns.
    m_transactions << transaction;
    return QDBusObjectPath(path);
}

PackageKitTransactionStandIn::PackageKitTransactionStandIn(PackageKitDaemonStandIn &daemon)
    : m_daemon(daemon)
{}

void PackageKitTransactionStandIn::SetHints(const QStringList &hints)
{
    m_daemon.hints << hints;
}

void PackageKitTransactionStandIn::InstallFiles(qulonglong transactionFlags, const QStringList &fullPaths)
{
    Q_UNUSED(transactionFlags);
    m_daemon.received << fullPaths;
    if (!m_daemon.refusal.isEmpty()) {
        sendErrorReply(QStringLiteral("org.freedesktop.PackageKit.Transaction.RefusedByPolicy"),
                       m_daemon.refusal);
        // A refused call starts no timer, so neither ErrorCode nor Finished follows.
        return;
    }
    // The transaction runs after the call has returned, as the daemon's do.
    const QString failure = m_daemon.failure;
    // The failure text was copied above, so changing it on the daemon within the 50 ms does not
    // affect this run. With this as context, the timer is dropped if the transaction is destroyed
    // first.
    QTimer::singleShot(50, this, [this, failure] {
        constexpr uint success = 1, failed = 2;
        // A failure sends ErrorCode and then Finished with 2; a success sends only Finished with
        // 1.
        if (!failure.isEmpty())
            emit ErrorCode(4, failure);
        emit Finished(failure.isEmpty() ? success : failed, 50);
    });
}
