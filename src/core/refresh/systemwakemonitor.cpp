/*
 * Subscribes to logind's sleep signal on the system bus and passes on its waking half.
 */
#include "refresh/systemwakemonitor.h"

#include <QDBusConnection>

SystemWakeMonitor::SystemWakeMonitor(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    m_listening = bus.connect(QStringLiteral("org.freedesktop.login1"),
                              QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

void SystemWakeMonitor::onPrepareForSleep(bool goingToSleep)
{
    // The signal comes twice per sleep, with true before it and with false after waking.
    if (!goingToSleep)
        emit woke();
}
