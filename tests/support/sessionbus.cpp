#include "sessionbus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstdlib>

namespace {

QList<int> daemonPids;

// Starts a daemon with `configuration` (a --session or --config-file argument); its address, or
// empty. It is stopped when the process ends.
QByteArray startDaemon(const QString &configuration)
{
    QProcess daemon;
    // The daemon forks; what stays is its address and its process number, a line each.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {configuration, QStringLiteral("--fork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--print-pid=1")});
    if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
        return {};
    const QList<QByteArray> lines = daemon.readAllStandardOutput().split('\n');
    const QByteArray address = lines.value(0).trimmed();
    const int pid = lines.value(1).trimmed().toInt();
    if (address.isEmpty() || pid <= 0)
        return {};
    if (daemonPids.isEmpty())
        std::atexit([] {
            for (const int pid : std::as_const(daemonPids))
                kill(pid, SIGTERM);
        });
    daemonPids << pid;
    return address;
}

// Starts a daemon with the session bus's configuration (anyone of this user may own names)
// and names its address in `variable`.
bool startOwnBus(const char *variable)
{
    const QByteArray address = startDaemon(QStringLiteral("--session"));
    if (address.isEmpty())
        return false;
    qputenv(variable, address);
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

QString startBusWithServices(const QString &serviceDir)
{
    // The session bus's rules, with its service files taken from `serviceDir` alone.
    const QString configuration = QDir(serviceDir).filePath(QStringLiteral("bus.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:tmpdir=/tmp</listen>\n"
               "  <servicedir>"
               + serviceDir.toHtmlEscaped().toUtf8()
               + "</servicedir>\n"
                 "  <policy context=\"default\">\n"
                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                 "    <allow eavesdrop=\"true\"/>\n"
                 "    <allow own=\"*\"/>\n"
                 "  </policy>\n"
                 "</busconfig>\n");
    file.close();
    return QString::fromUtf8(startDaemon(QStringLiteral("--config-file=") + configuration));
}
