#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;
class QWebEngineNotification;

// Shows the pages' web notifications on the desktop: through the desktop's notification
// service on the session bus (org.freedesktop.Notifications), or as the tray icon's message
// where no such service answers. A click on one tells the page and asks for its service to be
// shown.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifier(QObject *parent = nullptr);
    ~DesktopNotifier() override;

    // Whether the user sees the page of `origin` right now; its notifications are not shown then.
    void setSeenByUser(std::function<bool(const QUrl &origin)> seen) { m_seenByUser = std::move(seen); }
    // Names the service an origin belongs to: a notification says whose it is, so a page
    // cannot pass its own for the application's.
    void setSourceName(std::function<QString(const QUrl &origin)> name) { m_sourceName = std::move(name); }

    void present(std::unique_ptr<QWebEngineNotification> notification);

signals:
    // The user clicked a notification of `origin`.
    void activated(const QUrl &origin);

private slots:
    // The service's signals (its calls come by name, so these are slots).
    void onActionInvoked(uint id, const QString &action);
    void onClosedOnBus(uint id, uint reason);

private:
    using Shared = std::shared_ptr<QWebEngineNotification>;

    void showOnBus(const Shared &notification);
    void notifyOnBus(const Shared &notification);
    void failed(const Shared &notification, const char *why);
    QString sourceOf(const QWebEngineNotification &notification) const;
    void showInTray(const Shared &notification);
    uint replacedId(const QWebEngineNotification &notification) const;

    std::function<bool(const QUrl &)> m_seenByUser;
    std::function<QString(const QUrl &)> m_sourceName;
    // What the service can show, asked once (GetCapabilities); none until it has answered.
    std::optional<QStringList> m_capabilities;
    QList<Shared> m_waitingForCapabilities;
    QHash<uint, Shared> m_onBus; // by the service's id
    QSystemTrayIcon *m_tray = nullptr;
    Shared m_inTray;
};
