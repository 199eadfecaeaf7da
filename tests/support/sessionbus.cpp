#include "sessionbus.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>

#include "platform/endswiththisprocess.h"

#include <csignal>
#include <cstdlib>

namespace {

// The daemons stay this process's children for as long as it runs, so that they end with it.
// The list is never freed: it must outlive every static object, and a leak check at exit
// finds the daemons' processes through it.
QList<QProcess *> *const daemons = new QList<QProcess *>;

// Starts a daemon with `configuration` (a --session or --config-file argument); its address, or
// empty.
QByteArray startDaemon(const QString &configuration)
{
    auto *daemon = new QProcess;
    endsWithThisProcess(*daemon);
    daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon->start(QStringLiteral("dbus-daemon"),
                  {configuration, QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--print-pid=1")});
    // Its address and its process number come first, a line each.
    QByteArray printed;
    const QDeadlineTimer deadline(10000);
    if (daemon->waitForStarted(10000)) {
        while (printed.count('\n') < 2 && daemon->waitForReadyRead(int(deadline.remainingTime())))
            printed += daemon->readAllStandardOutput();
    }
    const QByteArray address = printed.split('\n').value(0).trimmed();
    if (address.isEmpty()) {
        daemon->kill();
        daemon->waitForFinished(1000);
        delete daemon;
        return {};
    }
    if (daemons->isEmpty())
        std::atexit([] {
            for (QProcess *each : std::as_const(*daemons))
                kill(pid_t(each->processId()), SIGTERM);
        });
    daemons->append(daemon);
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
