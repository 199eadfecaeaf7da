#include "sessionbus.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstdlib>

bool startOwnSessionBus()
{
    QProcess daemon;
    // The daemon forks; what stays is its address and its process number, a line each.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--print-pid=1")});
    if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
        return false;
    const QList<QByteArray> lines = daemon.readAllStandardOutput().split('\n');
    const QByteArray address = lines.value(0).trimmed();
    static int daemonPid = 0;
    daemonPid = lines.value(1).trimmed().toInt();
    if (address.isEmpty() || daemonPid <= 0)
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    std::atexit([] { kill(daemonPid, SIGTERM); });
    return true;
}
