#pragma once

#include <QByteArray>
#include <QList>

// The processes of this machine as /proc shows them, for tests and benchmarks that look at the
// web engine's helper processes.
namespace ProcessTree {

// The process and all it started, by any of its threads (the engine starts its helper
// processes from a thread of its own).
QList<int> descendants(int pid);

// What /proc holds for the process under `name` ("cmdline", "environ", "stat"), or nothing once
// it has gone.
QByteArray read(int pid, const char *name);

// The fields of /proc/<pid>/stat after the command name: state, parent, ...
QList<QByteArray> statFields(int pid);

// The CPU time (user and system) of the process and all it started, in the system's clock
// ticks, and how many of those make a second.
qint64 cpuTicks(int pid);
double clockTicksPerSecond();

// Summed over the process and all it started: the proportional resident memory (PSS) in KiB,
// the open file descriptors and the threads.
qint64 pssKiB(int pid);
// The memory no other process shares (Private_Clean + Private_Dirty), in KiB: unlike PSS it
// does not move when other programs map the same libraries.
qint64 privateKiB(int pid);
// The memory the processes allocated themselves (Pss_Anon + Pss_Shmem), in KiB: the proportional
// share of their heaps, stacks and shared-memory buffers. Pages they share among themselves (a
// renderer forked from the zygote) count once, and unlike PSS it does not move when other
// programs on the machine map the same libraries.
qint64 allocatedKiB(int pid);
int openFiles(int pid);
int threads(int pid);

// The web pages' renderer processes among them. Renderers are forked by a zygote process: a
// stand-alone browser renames them "--type=renderer"; the web engine's keep the zygote's
// command line.
int rendererCount(int pid);
// Whether the process is one of those renderers.
bool isRenderer(int pid);
// The proportional resident memory of the process alone, without what it started, in KiB.
qint64 ownPssKiB(int pid);
// The memory the process alone allocated, as allocatedKiB counts it.
qint64 ownAllocatedKiB(int pid);

} // namespace ProcessTree
