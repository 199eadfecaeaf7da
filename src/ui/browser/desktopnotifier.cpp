/*
 * Takes web notifications from pages, puts them on the desktop and carries clicks and closings
 * back. present() drops what the user already sees or has held back, then sends the rest over
 * D-Bus or, without a session bus, to the tray. On the bus nothing blocks: a capability query
 * comes first, then Notify, and the id in its reply keys m_onBus, where later signals from the
 * server find their notification. The application's own notices use the same Notify call, but sit
 * in m_noticesOnBus with a callback in place of a page.
 */
#include "browser/desktopnotifier.h"

#include "app/desktopentry.h"
#include "notifications/notificationserverwatch.h"
#include "notifications/notificationslog.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QSystemTrayIcon>
#include <QWebEngineNotification>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The key sent with Notify and compared in onActionInvoked(); servers report it when the
// notification itself is clicked.
const QString defaultAction = QStringLiteral("default");

// The notification's picture as the "image-data" hint wants it: (iiibiiay), RGBA rows.
QDBusArgument imageData(const QImage &icon)
{
    // Shrinks to fit 128 by 128 and never enlarges: 256x128 becomes 128x64, while 32x32 keeps its
    // size.
    const QImage rgba = icon.convertToFormat(QImage::Format_RGBA8888)
                            .scaled(icon.size().boundedTo(QSize(128, 128)), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    QDBusArgument argument;
    argument.beginStructure();
    // Order and types must match the signature, hence the int cast of the row length. At 128x64 a
    // row is 512 bytes and the array 32768. QByteArray copies the pixels, as rgba ends with this
    // function.
    argument << rgba.width() << rgba.height() << int(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes());
    argument.endStructure();
    return argument;
}

const char *const profileProperty = "nimbrelProfile";

} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent)
    , m_server(new NotificationServerWatch(QDBusConnection::sessionBus(), this))
{
    connect(m_server, &NotificationServerWatch::presentChanged, this, [this] {
        m_capabilities.reset(); // a server that comes is asked what it can show
        emit showingChanged();
    });
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Connected by name, so the slots' parameter types must match the signals' arguments, or
    // nothing is delivered.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosedOnBus(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() = default;

QString DesktopNotifier::whyNotShown() const
{
    if (!QDBusConnection::sessionBus().isConnected())
        return QSystemTrayIcon::isSystemTrayAvailable() ? QString()
                                                        : QStringLiteral("no session bus and no system tray");
    return m_server->isPresent() ? QString() : QStringLiteral("no notification server on the session bus");
}

void DesktopNotifier::present(std::unique_ptr<QWebEngineNotification> notification,
                              const QWebEngineProfile *profile)
{
    if (!notification)
        return;
    // Kept with the notification, for its click; a pointer that stays valid while it is shown,
    // as a profile outlives every page on it and the notifications it handed over.
    notification->setProperty(profileProperty,
                              QVariant::fromValue(const_cast<void *>(static_cast<const void *>(profile))));
    if (m_seenByUser && m_seenByUser(notification->origin(), profile)) {
        // The page itself is in front of the user. It learns that its notification is gone.
        notification->close();
        return;
    }
    // Emitted before the held test, so a held notification still counts as arrived, while one the
    // user saw on its page does not.
    emit arrived(notification->origin(), profile);
    if (m_held && m_held(notification->origin(), profile)) {
        // Held back: the page learns that its notification is gone; the selector's dot stays.
        notification->close();
        return;
    }
    // Shared from here on, since reply handlers and click callbacks keep it alive past this call.
    Shared shared(std::move(notification));
    if (const QString why = whyNotShown(); !why.isEmpty())
        failed(shared, why); // the page got in before it heard that the server went
    else if (QDBusConnection::sessionBus().isConnected())
        showOnBus(shared);
    else
        showInTray(shared);
}

// Returns the server's id of the shown notification to replace. If one tagged "chat" is shown
// under id 7, the next "chat" of that origin gets 7; an untagged one gets 0, which asks for a new
// notification.
uint DesktopNotifier::replacedId(const QWebEngineNotification &notification) const
{
    // A page's notification with the tag of one still shown takes its place.
    if (notification.tag().isEmpty())
        return 0;
    for (auto it = m_onBus.cbegin(); it != m_onBus.cend(); ++it) {
        if (it.value()->origin() == notification.origin() && it.value()->tag() == notification.tag())
            return it.key();
    }
    return 0;
}

// Sends Notify without waiting; callers watch the returned call for the id or an error. Until the
// capabilities are known the body is escaped, as if the server read markup.
QDBusPendingCall DesktopNotifier::notify(uint replacesId, const QString &summary, const QString &body,
                                         const QImage &icon, const QString &actionLabel)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), DesktopEntry::id());
    if (!icon.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(imageData(icon)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // Texts are shown as text: a server that reads markup gets them escaped (it would read a
    // page's tags), one that does not gets them as they are.
    const bool markup = !m_capabilities || m_capabilities->contains(QStringLiteral("body-markup"));
    // Actions go as pairs of key and label, and -1 leaves the time on screen to the server.
    call << QStringLiteral("Nimbrel") << replacesId << QString() << summary
         << (markup ? body.toHtmlEscaped() : body) << QStringList{defaultAction, actionLabel} << hints
         << int(-1);
    return QDBusConnection::sessionBus().asyncCall(call);
}

// Falls back to the origin's host while no naming function is set.
QString DesktopNotifier::sourceOf(const QWebEngineNotification &notification) const
{
    return m_sourceName ? m_sourceName(notification.origin(), profileOf(notification))
                        : notification.origin().host();
}

// Reads back what present() stored; without the property the result is null.
const QWebEngineProfile *DesktopNotifier::profileOf(const QWebEngineNotification &notification)
{
    return static_cast<const QWebEngineProfile *>(notification.property(profileProperty).value<void *>());
}

void DesktopNotifier::failed(const Shared &notification, const QString &why)
{
    qCWarning(lcNotifications, "a notification of %s is not shown: %s",
              qPrintable(notification->origin().toString()), qPrintable(why));
    // The engine offers no error event to hand on once it has handed a notification over (a page
    // gets one only while its permission reads "denied"); the page hears that it is gone.
    notification->close();
}

void DesktopNotifier::callFailed(const Shared &notification, const QDBusError &error)
{
    m_server->callFailed(error.name());
    failed(notification, QStringLiteral("the notification server did not take it: %1").arg(error.message()));
}

// A notification that comes before the capabilities are known passes through here twice: first it
// is queued, then the reply handler calls again to send it.
void DesktopNotifier::showOnBus(const Shared &notification)
{
    if (!m_capabilities) {
        m_waitingForCapabilities.append(notification);
        // With three arriving early, only the first sends the question; the other two wait for its
        // reply.
        if (m_waitingForCapabilities.size() > 1)
            return; // asked already
        const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, interface,
                                                                QStringLiteral("GetCapabilities"));
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            const QDBusPendingReply<QStringList> reply = *watcher;
            const QList<Shared> waiting = std::exchange(m_waitingForCapabilities, {});
            // m_capabilities stays empty on an error, so the next notification asks again.
            if (reply.isError()) {
                for (const Shared &n : waiting)
                    callFailed(n, reply.error());
                return;
            }
            // Set before the loop, or showOnBus() would queue each one again instead of sending
            // it.
            m_capabilities = reply.value();
            for (const Shared &n : waiting)
                showOnBus(n);
        });
        return;
    }
    const QString sender = sourceOf(*notification);
    // One arg() call fills both places in a single pass, so a title containing "%1" stays as it
    // is.
    auto *watcher = new QDBusPendingCallWatcher(
        notify(replacedId(*notification), tr("%1: %2").arg(sender, notification->title()),
               notification->message(), notification->icon(), tr("Show %1").arg(sender)),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notification] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            callFailed(notification, reply.error());
            return;
        }
        const uint id = reply.value();
        // From here on the server's signals find the notification by this id. A replacement comes
        // back with the id it replaced, and insert() then drops the older entry.
        m_onBus.insert(id, notification);
        notification->show();
        // The page closes its notification: the desktop's goes too.
        connect(notification.get(), &QWebEngineNotification::closed, this, [this, id] {
            // No entry is left when the desktop closed it first, so the server is not asked to
            // close it again.
            if (!m_onBus.remove(id))
                return;
            QDBusMessage close = QDBusMessage::createMethodCall(service, path, interface,
                                                                QStringLiteral("CloseNotification"));
            close << id;
            QDBusConnection::sessionBus().asyncCall(close);
        });
    });
}

// Does not ask whyNotShown() as present() does: with a bus it simply tries, and an error reply
// sends the notice to the tray.
void DesktopNotifier::showNotice(const QString &summary, const QString &body, const QImage &icon,
                                 const QString &actionLabel, std::function<void()> onClick)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        showInTray(summary, body,
                   icon.isNull() ? QApplication::windowIcon() : QIcon(QPixmap::fromImage(icon)),
                   std::move(onClick));
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(notify(0, summary, body, icon, actionLabel), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, summary, body, icon, onClick = std::move(onClick)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError())
                    showInTray(summary, body, QApplication::windowIcon(), onClick);
                else
                    m_noticesOnBus.insert(reply.value(), onClick);
            });
}

// Only one callback is kept, since messageClicked does not say which message was clicked: a newer
// message's callback replaces the older one. Without a system tray the message is dropped.
void DesktopNotifier::showInTray(const QString &title, const QString &message, const QIcon &icon,
                                 std::function<void()> onClick)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray)
        useTrayIcon(new QSystemTrayIcon(QApplication::windowIcon(), this));
    m_tray->show();
    m_trayClick = std::move(onClick);
    m_tray->showMessage(title, message, icon);
}

void DesktopNotifier::useTrayIcon(QSystemTrayIcon *tray)
{
    m_tray = tray;
    connect(tray, &QSystemTrayIcon::messageClicked, this, [this] {
        // Taken out before it runs, so it runs at most once, and a callback that shows another
        // message does not wipe the new one.
        if (const auto clicked = std::exchange(m_trayClick, nullptr))
            clicked();
    });
}

// The callback holds the notification, keeping it alive until it is clicked or another message
// takes its place.
void DesktopNotifier::showInTray(const Shared &notification)
{
    notification->show();
    showInTray(tr("%1: %2").arg(sourceOf(*notification), notification->title()), notification->message(),
               notification->icon().isNull() ? QApplication::windowIcon()
                                             : QIcon(QPixmap::fromImage(notification->icon())),
               [this, notification] {
                   notification->click();
                   emit activated(notification->origin(), profileOf(*notification));
               });
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    if (m_noticesOnBus.contains(id)) {
        // Removed whatever the action was, and before the callback runs.
        const auto onClick = m_noticesOnBus.take(id);
        if (action == defaultAction && onClick)
            onClick();
        return;
    }
    // An id not in the table gives an empty pointer. The copy keeps the notification alive through
    // click(), even if a handler removes its entry.
    const Shared clicked = m_onBus.value(id);
    if (!clicked || (action != defaultAction))
        return;
    clicked->click();
    emit activated(clicked->origin(), profileOf(*clicked));
}

void DesktopNotifier::onClosedOnBus(uint id, uint)
{
    m_noticesOnBus.remove(id);
    // Taken out before close(), whose closed signal would otherwise find the entry and send
    // CloseNotification to the server.
    if (const Shared closed = m_onBus.take(id))
        closed->close();
}
