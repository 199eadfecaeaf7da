#include "notifications/notificationserverwatch.h"

#include "notifications/notificationslog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <memory>

namespace {

const QString serverName = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// The errors with which the bus answers a call to a name that nobody owns and that it cannot
// start (no service file, or the program it names failed to start).
bool meansNobodyThere(const QString &errorName)
{
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
           || errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
           || errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

} // namespace

NotificationServerWatch::NotificationServerWatch(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_watcher(new QDBusServiceWatcher(serverName, bus, QDBusServiceWatcher::WatchForOwnerChange, this))
{
    if (!m_bus.isConnected()) {
        m_present = false;
        return;
    }
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { ownerChanged(newOwner); });
    askTheBus();
}

void NotificationServerWatch::askTheBus()
{
    // Both answers are awaited without blocking: the window does not wait for the bus.
    struct Answers
    {
        int pending = 2;
    };
    auto answers = std::make_shared<Answers>();
    const auto answered = [this, answers] {
        if (--answers->pending == 0)
            setPresent(m_hasOwner || m_activatable, "no server owns its name, and none can be started");
    };
    QDBusMessage hasOwner = busCall(QStringLiteral("NameHasOwner"));
    hasOwner << serverName;
    auto *owner = new QDBusPendingCallWatcher(m_bus.asyncCall(hasOwner), this);
    connect(owner, &QDBusPendingCallWatcher::finished, this, [this, owner, answered] {
        owner->deleteLater();
        const QDBusPendingReply<bool> reply = *owner;
        // An owner seen meanwhile is newer than this answer.
        m_hasOwner = m_hasOwner || (!reply.isError() && reply.value());
        answered();
    });
    auto *activatable = new QDBusPendingCallWatcher(
        m_bus.asyncCall(busCall(QStringLiteral("ListActivatableNames"))), this);
    connect(activatable, &QDBusPendingCallWatcher::finished, this, [this, activatable, answered] {
        activatable->deleteLater();
        const QDBusPendingReply<QStringList> reply = *activatable;
        m_activatable = !reply.isError() && reply.value().contains(serverName);
        answered();
    });
}

void NotificationServerWatch::ownerChanged(const QString &newOwner)
{
    m_hasOwner = !newOwner.isEmpty();
    if (m_present) // else the first answers are still awaited, and they decide
        setPresent(m_hasOwner || m_activatable, "its server left the bus");
}

void NotificationServerWatch::callFailed(const QString &errorName)
{
    if (!meansNobodyThere(errorName))
        return; // the server is there, and failed this one call
    m_hasOwner = false;
    m_activatable = false;
    setPresent(false, qPrintable(QStringLiteral("a call to it failed with %1").arg(errorName)));
}

void NotificationServerWatch::setPresent(bool present, const char *why)
{
    if (m_present == present)
        return;
    const bool first = !m_present;
    m_present = present;
    if (!present)
        qCWarning(lcNotifications,
                  "no notification server on the session bus (%s): the pages' notifications fail until one "
                  "starts",
                  why);
    else if (!first)
        qCInfo(lcNotifications, "a notification server is on the session bus again");
    emit presentChanged(present);
}
