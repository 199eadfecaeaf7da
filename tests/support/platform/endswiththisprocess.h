#pragma once

#include <QProcess>

#if defined(__linux__)
#include <csignal>
#include <sys/prctl.h>
#endif

// Makes the program `process` starts end when this process ends, however it ends: a test that
// the suite's timeout kills leaves no daemon of its own behind, holding the files it inherited.
// Where the system has no such request, the program ends only when it is stopped.
inline void endsWithThisProcess(QProcess &process)
{
#if defined(__linux__)
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
    Q_UNUSED(process);
#endif
}
