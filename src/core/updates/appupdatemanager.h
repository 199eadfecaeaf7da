#pragma once

#include <QObject>

// The application update check. Until the check itself is wired in, it only publishes its
// two flags, both false.
class AppUpdateManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY isCheckingForUpdatesChanged)
    Q_PROPERTY(bool hasPendingAppUpdate READ hasPendingAppUpdate WRITE setHasPendingAppUpdate
                   NOTIFY hasPendingAppUpdateChanged)

public:
    explicit AppUpdateManager(QObject *parent = nullptr);

    bool isCheckingForUpdates() const { return m_isCheckingForUpdates; }
    bool hasPendingAppUpdate() const { return m_hasPendingAppUpdate; }
    void setHasPendingAppUpdate(bool value);

signals:
    void isCheckingForUpdatesChanged();
    void hasPendingAppUpdateChanged();

private:
    bool m_isCheckingForUpdates = false;
    bool m_hasPendingAppUpdate = false;
};
