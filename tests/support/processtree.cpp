#include "processtree.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace ProcessTree {

QList<int> descendants(int pid)
{
    QList<int> found{pid};
    for (int i = 0; i < found.size(); ++i) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(found.at(i));
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &child : children.readAll().split(' ')) {
                if (!child.trimmed().isEmpty())
                    found.append(child.trimmed().toInt());
            }
        }
    }
    return found;
}

QByteArray read(int pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> statFields(int pid)
{
    return read(pid, "stat").split(')').last().trimmed().split(' ');
}

qint64 cpuTicks(int pid)
{
    qint64 total = 0;
    for (int p : descendants(pid)) {
        const QList<QByteArray> fields = statFields(p);
        total += fields.value(11).toLongLong() + fields.value(12).toLongLong(); // utime, stime
    }
    return total;
}

double clockTicksPerSecond()
{
    QProcess getconf;
    getconf.start(QStringLiteral("getconf"), {QStringLiteral("CLK_TCK")});
    getconf.waitForFinished(5000);
    const int ticks = getconf.readAllStandardOutput().trimmed().toInt();
    return ticks > 0 ? ticks : 100;
}

} // namespace ProcessTree
