#pragma once

#include <QDBusContext>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>

// The desktop's notification service, on the test's own session bus: records what it is asked to
// show, and answers clicks as the test makes them. Served on the main thread, for callers that
// ask without waiting (as the application does).
class NotificationServer
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown;
    QList<uint> closed;
    // Whether it says it reads markup in bodies ("body-markup"), as some desktops do.
    bool readsMarkup = false;
    // Whether it answers Notify with an error (a server that is there and will not show it).
    bool refuses = false;

    // Takes the service's name on a connection of its own; false when it cannot.
    bool start();
    // Gives the name up, as a server does that stops: the bus then has none.
    void stop();
    // The user clicks notification `id` (its "default" action).
    void click(uint id) { emit ActionInvoked(id, QStringLiteral("default")); }

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
    void notified();

private:
    uint m_lastId = 0;
};

// The tray's host as a desktop runs it (org.kde.StatusNotifierWatcher), with a host
// registered. It runs on a thread of its own: a program asks it whether a host is there with a
// call that waits for the answer, which a watcher on the asking thread could never give.
class StatusNotifierWatcher
{
public:
    StatusNotifierWatcher();
    ~StatusNotifierWatcher();

    bool start();
    // The items registered so far: the bus names (or name and path) they gave.
    QStringList items() const;

private:
    class Service;
    QThread m_thread;
    Service *m_service = nullptr;
    mutable QMutex m_mutex;
    QStringList m_items;
    bool m_started = false;
};

// An entry of a tray item's menu as the desktop's host reads it (com.canonical.dbusmenu).
struct TrayMenuEntry
{
    int id = 0;
    QString label;
    bool checked = false;
};

// The menu of the tray item served at `service`, read as a host reads it; empty when it
// gives none in `timeoutMs`. Waits with the event loop running, so an item of this very process
// can answer.
QList<TrayMenuEntry> trayMenu(const QString &service, int timeoutMs = 10000);
// The host tells the item that entry `id` of its menu was clicked.
void clickTrayMenuEntry(const QString &service, int id);
