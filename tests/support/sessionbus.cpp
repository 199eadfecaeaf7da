#include "sessionbus.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QStringList>

#include "platform/endswiththisprocess.h"

#include <csignal>
#include <cstdlib>

namespace {

// The daemons stay this process's children for as long as it runs, so that they end with it.
QList<QProcess *> daemons;

// Starts a daemon with the session bus's configuration (anyone of this user may own names)
// and names its address in `variable`.
bool startOwnBus(const char *variable)
{
    auto *daemon = new QProcess;
    endsWithThisProcess(*daemon);
    daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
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
        return false;
    }
    qputenv(variable, address);
    if (daemons.isEmpty())
        std::atexit([] {
            for (QProcess *each : std::as_const(daemons))
                kill(pid_t(each->processId()), SIGTERM);
        });
    daemons << daemon;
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
