#include "sessionbus.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstdlib>

namespace {

QList<int> daemonPids;

// Starts a daemon with the session bus's configuration (anyone of this user may own names)
// and names its address in `variable`.
bool startOwnBus(const char *variable)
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
    const int pid = lines.value(1).trimmed().toInt();
    if (address.isEmpty() || pid <= 0)
        return false;
    qputenv(variable, address);
    if (daemonPids.isEmpty())
        std::atexit([] {
            for (const int pid : std::as_const(daemonPids))
                kill(pid, SIGTERM);
        });
    daemonPids << pid;
    return true;
}

} // namespace

bool startOwnSessionBus()
{
    return startOwnBus("DBUS_SESSION_BUS_ADDRESS");
}

bool startOwnSystemBus()
{
    return startOwnBus("DBUS_SYSTEM_BUS_ADDRESS");
}
