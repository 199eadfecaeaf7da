/*
 * Plays the desktop's side of D-Bus for tests: a notification server, a tray watcher, and a tray
 * host that reads and clicks menus. The notification server works on the thread it lives on and
 * appends each accepted call to its lists. The watcher's bus object lives on a second thread and
 * shares its item list with the test under a mutex. An item name from items() can be passed to
 * trayMenu, whose entry ids clickTrayMenuEntry takes.
 */
#include "desktopstandins.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDateTime>
#include <QMutexLocker>
#include <QTest>

namespace {

// start() opens the connection under this name and stop() finds the same one again by it.
const QString notificationServerConnection = QStringLiteral("notification-server");

} // namespace

bool NotificationServer::start()
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                        notificationServerConnection);
    // The object is registered before the name is taken, so a caller that sees the name also finds
    // the object. A step that fails skips the ones after it.
    return bus.isConnected()
           && bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
           && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

void NotificationServer::stop()
{
    QDBusConnection bus(notificationServerConnection);
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

uint NotificationServer::Notify(const QString &, uint replacesId, const QString &, const QString &summary,
                                const QString &body, const QStringList &actions, const QVariantMap &hints,
                                int)
{
    if (refuses) {
        // The error is the reply the caller gets; the 0 returned below is not sent. This works
        // only while a D-Bus call is being handled, so a direct call from a test must not set
        // refuses.
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("refused by the test"));
        return 0;
    }
    // A replacement keeps its id and leaves the counter alone: calls with replacesId 0, 1, 0
    // return 1, 1, 2. Each still adds its own entry to shown, three in all here.
    const uint id = replacesId ? replacesId : ++m_lastId;
    shown.append({id, summary, body, actions, hints});
    emit notified();
    return id;
}

QStringList NotificationServer::GetCapabilities()
{
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    if (readsMarkup)
        capabilities << QStringLiteral("body-markup");
    return capabilities;
}

QString NotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("stand-in");
}

// The object put on the bus for the watcher. It is made on the test's thread and then moved to
// m_thread, where its slots run; the owner must outlive it.
class StatusNotifierWatcher::Service : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    explicit Service(StatusNotifierWatcher &owner)
        : m_owner(owner)
    {}
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_owner.items(); }

public slots:
    bool listen()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                            QStringLiteral("status-notifier-watcher"));
        return bus.isConnected()
               && bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                         | QDBusConnection::ExportAllProperties)
               && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    void RegisterStatusNotifierItem(const QString &service)
    {
        // This runs on the watcher's thread while a test may be in items(). The mutex is not
        // recursive, so items() must not be called with it held.
        QMutexLocker lock(&m_owner.m_mutex);
        m_owner.m_items.append(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    StatusNotifierWatcher &m_owner;
};

StatusNotifierWatcher::StatusNotifierWatcher() = default;

StatusNotifierWatcher::~StatusNotifierWatcher()
{
    // The service belongs to m_thread, so its deletion is queued there instead of being done from
    // this thread.
    if (m_service)
        QMetaObject::invokeMethod(m_service, &QObject::deleteLater);
    m_thread.quit();
    // The thread has to end before the members go: the service uses the list and mutex by
    // reference, and destroying a running QThread aborts the program. If start() was never called,
    // this returns at once.
    m_thread.wait();
}

bool StatusNotifierWatcher::start()
{
    m_service = new Service(*this);
    m_service->moveToThread(&m_thread);
    m_thread.start();
    bool listening = false;
    // Waits until listen() has run on the other thread, so the name is taken, or refused, before
    // start() returns. The event loop there must already be started, and the calling thread must
    // not be m_thread, or this would deadlock.
    QMetaObject::invokeMethod(m_service, &Service::listen, Qt::BlockingQueuedConnection, &listening);
    return listening;
}

QStringList StatusNotifierWatcher::items() const
{
    QMutexLocker lock(&m_mutex);
    return m_items;
}

namespace {

// One node of the menu layout, (ia{sv}av), and its children.
void readLayout(const QDBusArgument &argument, QList<TrayMenuEntry> &entries)
{
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    // Id 0 is the root, which is no entry itself. A root holding Open (1), a separator (2) and
    // Quit (3) gives entries 1 and 3. A missing toggle-state reads as 0, so the entry counts as
    // unchecked.
    if (id != 0 && properties.value(QStringLiteral("type")).toString() != QLatin1String("separator")) {
        entries.append({id, properties.value(QStringLiteral("label")).toString(),
                        properties.value(QStringLiteral("toggle-state")).toInt() == 1});
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child comes wrapped in a variant with an argument of its own, so the recursion
        // reads that one and this array's position moves by one child. A parent is listed before
        // its children, and all levels end up in one flat list.
        readLayout(child.variant().value<QDBusArgument>(), entries);
    }
    argument.endArray();
    argument.endStructure();
}

QDBusMessage menuCall(const QString &service, const QString &method)
{
    return QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                          QStringLiteral("com.canonical.dbusmenu"), method);
}

} // namespace

QList<TrayMenuEntry> trayMenu(const QString &service, int timeoutMs)
{
    QDBusMessage call = menuCall(service, QStringLiteral("GetLayout"));
    // Asks from the root (0), to any depth (-1), for all properties (an empty list).
    call << 0 << -1 << QStringList();
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));
    // A timeout, an error and a menu without entries all give the same empty list.
    if (!QTest::qWaitFor([&watcher] { return watcher.isFinished(); }, timeoutMs) || watcher.isError())
        return {};
    const QList<QVariant> reply = watcher.reply().arguments();
    // The layout is the second value of the reply, after the menu's revision.
    if (reply.size() < 2)
        return {};
    QList<TrayMenuEntry> entries;
    readLayout(reply.at(1).value<QDBusArgument>(), entries);
    return entries;
}

void clickTrayMenuEntry(const QString &service, int id)
{
    QDBusMessage call = menuCall(service, QStringLiteral("Event"));
    // The types make up the signature isvu, hence the wrapped variant and the cast to uint.
    call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0)))
         << uint(QDateTime::currentSecsSinceEpoch());
    // The reply is not awaited, so the item may not have handled the click yet on return; a test
    // has to wait for its effect.
    QDBusConnection::sessionBus().asyncCall(call);
}

#include "desktopstandins.moc"
