#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusServiceWatcher;

// Whether the desktop's notification server (org.freedesktop.Notifications) is on the session
// bus, or would be started by the bus on the first call to it; followed as servers come and go,
// as one may start after the application, stop, or be replaced.
class NotificationServerWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool present READ isPresent NOTIFY presentChanged)

public:
    explicit NotificationServerWatch(const QDBusConnection &bus, QObject *parent = nullptr);

    // Until the bus has answered, a server is taken to be there: nothing is refused for the lack
    // of one that may well exist.
    bool isPresent() const { return m_present.value_or(true); }
    // Whether the bus has answered yet.
    bool isKnown() const { return m_present.has_value(); }

    // A call to the server came back as if nobody were there (its name has no owner, or the bus
    // could not start it): it counts as absent until a server takes the name.
    void callFailed(const QString &errorName);

signals:
    void presentChanged(bool present);

private:
    void askTheBus();
    void ownerChanged(const QString &newOwner);
    void setPresent(bool present, const char *why);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher;
    std::optional<bool> m_present;
    // The bus starts a server on the first call; what is already running is asked again.
    bool m_activatable = false;
    bool m_hasOwner = false;
};
