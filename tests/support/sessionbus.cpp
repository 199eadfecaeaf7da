#include "sessionbus.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Kept reachable for the process's end, which ends the daemons too.
QProcess *daemons[2] = {};

// Starts a daemon with the session bus's configuration (anyone of this user may own names)
// and names its address in `variable`. The daemon stays this process's own child and ends
// with it, also when the test is killed (a time-out): one left behind would keep whatever it
// inherited, such as the lock a landing holds while its tests run. So it inherits nothing
// beyond its standard streams either.
bool startOwnBus(QProcess *&daemon, const char *variable)
{
    daemon = new QProcess;
    daemon->setChildProcessModifier([] {
        if (close_range(3, ~0U, 0) != 0) {
            for (int fd = 3; fd < 4096; ++fd)
                close(fd);
        }
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    daemon->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    const QDeadlineTimer deadline(10000);
    while (!daemon->canReadLine() && daemon->state() != QProcess::NotRunning && !deadline.hasExpired())
        daemon->waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray address = daemon->readLine().trimmed();
    if (address.isEmpty()) {
        daemon->kill();
        return false;
    }
    qputenv(variable, address);
    return true;
}

} // namespace

bool startOwnSessionBus()
{
    return startOwnBus(daemons[0], "DBUS_SESSION_BUS_ADDRESS");
}

bool startOwnSystemBus()
{
    return startOwnBus(daemons[1], "DBUS_SYSTEM_BUS_ADDRESS");
}
