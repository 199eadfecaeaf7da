#pragma once

#include <QString>

// A session bus of the test's own: a dbus-daemon started for this process, named in
// DBUS_SESSION_BUS_ADDRESS, stopped when the process ends. Call it before anything asks for the
// session bus (Qt connects once and keeps that connection). False when no daemon could start.
bool startOwnSessionBus();

// The same for the system bus (DBUS_SYSTEM_BUS_ADDRESS): a second daemon of the test's own,
// so that nothing reaches the machine's system services.
bool startOwnSystemBus();

// A further daemon of the test's own, whose bus starts on demand the services that the D-Bus
// service files in `serviceDir` describe; its address, or empty when none could start.
QString startBusWithServices(const QString &serviceDir);
