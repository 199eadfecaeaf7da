#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class NotificationServerWatch;
class QDBusError;
class QDBusPendingCall;
class QIcon;
class QImage;
class QSystemTrayIcon;
class QWebEngineNotification;
class QWebEngineProfile;

// Shows the pages' web notifications on the desktop (each with the profile it came from: a
// service's further accounts share its origin, and only their profiles tell them apart): through the
// desktop's notification service on the session bus (org.freedesktop.Notifications), or as the tray
// icon's message where there is no session bus. A click on one tells the page and asks for its
// service to be shown. With a bus but no notification service a page's notification is not shown
// (a tray on that bus would hand its message to the very service that is missing).
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifier(QObject *parent = nullptr);
    ~DesktopNotifier() override;

    using SourceTest = std::function<bool(const QUrl &origin, const QWebEngineProfile *profile)>;

    // Whether the user sees the page of `origin` on `profile` right now; its notifications are
    // not shown then.
    void setSeenByUser(SourceTest seen) { m_seenByUser = std::move(seen); }
    // Names the service (and account) a notification belongs to: it says whose it is, so a page
    // cannot pass its own for the application's.
    void setSourceName(std::function<QString(const QUrl &origin, const QWebEngineProfile *profile)> name)
    {
        m_sourceName = std::move(name);
    }

    // Whether the notifications of `origin` on `profile` are held back now (Do Not Disturb, a
    // muted service or account).
    void setHeld(SourceTest held) { m_held = std::move(held); }

    // Messages shown in the tray (where no notification service answers) go to `tray`, the
    // application's own icon, instead of one made for them.
    void useTrayIcon(QSystemTrayIcon *tray);

    // Why a page's notification cannot be shown now ("no notification server on the session
    // bus"); empty while one can.
    QString whyNotShown() const;

    void present(std::unique_ptr<QWebEngineNotification> notification,
                 const QWebEngineProfile *profile = nullptr);
    // A notice of the application's own, with `icon` as its picture and `actionLabel` on its
    // button; `onClick` runs when the user clicks it.
    void showNotice(const QString &summary, const QString &body, const QImage &icon,
                    const QString &actionLabel, std::function<void()> onClick);

signals:
    // The user clicked a notification of `origin` on `profile`.
    void activated(const QUrl &origin, const QWebEngineProfile *profile);
    // A page of `origin` on `profile` sent a notification the user did not see on the page
    // itself, shown or held.
    void arrived(const QUrl &origin, const QWebEngineProfile *profile);
    // whyNotShown() changed: a notification server came or went.
    void showingChanged();

private slots:
    // The service's signals (its calls come by name, so these are slots).
    void onActionInvoked(uint id, const QString &action);
    void onClosedOnBus(uint id, uint reason);

private:
    using Shared = std::shared_ptr<QWebEngineNotification>;

    void showOnBus(const Shared &notification);
    void showInTray(const QString &title, const QString &message, const QIcon &icon,
                    std::function<void()> onClick);
    void showInTray(const Shared &notification);
    void failed(const Shared &notification, const QString &why);
    // A call to the notification service failed: the notification is not shown.
    void callFailed(const Shared &notification, const QDBusError &error);
    QString sourceOf(const QWebEngineNotification &notification) const;
    static const QWebEngineProfile *profileOf(const QWebEngineNotification &notification);
    QDBusPendingCall notify(uint replacesId, const QString &summary, const QString &body, const QImage &icon,
                            const QString &actionLabel);
    uint replacedId(const QWebEngineNotification &notification) const;

    NotificationServerWatch *m_server;
    SourceTest m_seenByUser;
    SourceTest m_held;
    std::function<QString(const QUrl &, const QWebEngineProfile *)> m_sourceName;
    // What the service can show, asked once (GetCapabilities); none until it has answered.
    std::optional<QStringList> m_capabilities;
    QList<Shared> m_waitingForCapabilities;
    QHash<uint, Shared> m_onBus;                       // by the service's id
    QHash<uint, std::function<void()>> m_noticesOnBus; // the application's own, by id
    QPointer<QSystemTrayIcon> m_tray;
    std::function<void()> m_trayClick;
};
