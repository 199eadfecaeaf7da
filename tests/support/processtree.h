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

} // namespace ProcessTree
