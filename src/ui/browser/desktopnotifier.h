#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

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
    void showInTray(const Shared &notification);
    uint replacedId(const QWebEngineNotification &notification) const;

    std::function<bool(const QUrl &)> m_seenByUser;
    QHash<uint, Shared> m_onBus; // by the service's id
    QSystemTrayIcon *m_tray = nullptr;
    Shared m_inTray;
};
