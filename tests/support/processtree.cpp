/*
 * Walks the process tree under a pid through /proc and adds up what its members use. The totals
 * call descendants() afresh and then read each process in turn, so they are not a snapshot of one
 * moment. A process that ends in between reads as empty and adds nothing, with no error reported.
 */
#include "processtree.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace ProcessTree {

QList<int> descendants(int pid)
{
    QList<int> found{pid};
    // The list grows while it is walked, so an index is used: appending may invalidate iterators.
    // Starting from 10 with children 11 and 12 it becomes 10, 11, 12, and the children of 11
    // follow.
    for (int i = 0; i < found.size(); ++i) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(found.at(i));
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &child : children.readAll().split(' ')) {
                // The file ends in a space, so "11 12 " splits into a last, empty piece that must
                // not become pid 0.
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
    // The command name may itself hold spaces and brackets, so only the text after the last ')' is
    // split: "7 (a) b) S 1" gives "S" and "1".
    return read(pid, "stat").split(')').last().trimmed().split(' ');
}

qint64 cpuTicks(int pid)
{
    qint64 total = 0;
    for (int p : descendants(pid)) {
        const QList<QByteArray> fields = statFields(p);
        // Indexes count from the state, field 3 of the file, so fields 14 and 15 are at 11 and 12.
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

namespace {

// The number after `key` in a "Key:   number unit" file such as smaps_rollup or status.
qint64 field(int pid, const char *file, const QByteArray &key)
{
    for (const QByteArray &line : read(pid, file).split('\n')) {
        // Keys are passed with their colon, so "Pss:" does not match "Pss_Anon:". A line "Pss:
        // 120 kB" gives 120.
        if (line.startsWith(key))
            return line.simplified().split(' ').value(1).toLongLong();
    }
    return 0;
}

} // namespace

qint64 ownPssKiB(int pid)
{
    return field(pid, "smaps_rollup", "Pss:");
}

qint64 pssKiB(int pid)
{
    qint64 total = 0;
    for (int p : descendants(pid))
        total += ownPssKiB(p);
    return total;
}

qint64 privateKiB(int pid)
{
    qint64 total = 0;
    for (int p : descendants(pid))
        total += field(p, "smaps_rollup", "Private_Clean:") + field(p, "smaps_rollup", "Private_Dirty:");
    return total;
}

qint64 ownAllocatedKiB(int pid)
{
    return field(pid, "smaps_rollup", "Pss_Anon:") + field(pid, "smaps_rollup", "Pss_Shmem:");
}

qint64 allocatedKiB(int pid)
{
    qint64 total = 0;
    for (int p : descendants(pid))
        total += ownAllocatedKiB(p);
    return total;
}

int openFiles(int pid)
{
    int total = 0;
    // Descriptors of sockets and pipes are links to no real path; without QDir::System they would
    // be left out.
    for (int p : descendants(pid))
        total += int(QDir(QStringLiteral("/proc/%1/fd").arg(p))
                         .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                         .size());
    return total;
}

int threads(int pid)
{
    int total = 0;
    for (int p : descendants(pid))
        total += int(field(p, "status", "Threads:"));
    return total;
}

bool isRenderer(int pid)
{
    const QByteArray line = read(pid, "cmdline");
    // A zygote counts as a renderer only when its parent is a zygote too; one started by the
    // browser process does not.
    const int parent = statFields(pid).value(1).toInt();
    return line.contains("--type=renderer")
           || (line.contains("--type=zygote") && read(parent, "cmdline").contains("--type=zygote"));
}

int rendererCount(int pid)
{
    int count = 0;
    for (int p : descendants(pid))
        count += isRenderer(p) ? 1 : 0;
    return count;
}

} // namespace ProcessTree
