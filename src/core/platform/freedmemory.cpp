#include "platform/freedmemory.h"

#include <QList>
#include <QtGlobal>

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreedMemory {

namespace {

constexpr int mmapThresholdBytes = 32 * 1024;
constexpr char mmapThresholdName[] = "glibc.malloc.mmap_threshold";
// The older form of the same setting, read by the C library when no tunable sets it.
constexpr char mmapThresholdVariable[] = "MALLOC_MMAP_THRESHOLD_";

// The variable's value before this process changed it: unset, or what the user gave.
std::optional<QByteArray> &inheritedTunables()
{
    static std::optional<QByteArray> inherited;
    return inherited;
}

bool changedEnvironment = false;
// Whether this process takes the threshold once its start is over.
bool ownProcessDue = false;

bool userChoseThreshold(const QProcessEnvironment &environment)
{
    if (environment.contains(QString::fromLatin1(mmapThresholdVariable)))
        return true;
    // Entries are name=value pairs separated by colons, read as the C library reads them:
    // no spaces are trimmed, and an entry without "=" sets nothing.
    const QByteArray prefix = QByteArray(mmapThresholdName) + '=';
    const QByteArray tunables =
        environment.value(QString::fromLatin1(allocatorTunablesVariable)).toLocal8Bit();
    for (const QByteArray &entry : tunables.split(':')) {
        if (entry.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> allocatorTunables(const QProcessEnvironment &inherited)
{
    if (userChoseThreshold(inherited))
        return std::nullopt;
    const QByteArray ours = QByteArray(mmapThresholdName) + '=' + QByteArray::number(mmapThresholdBytes);
    const QByteArray given = inherited.value(QString::fromLatin1(allocatorTunablesVariable)).toLocal8Bit();
    return given.isEmpty() ? ours : given + ':' + ours;
}

void returnToSystem()
{
#if defined(__GLIBC__)
    if (changedEnvironment)
        return;
    const auto tunables = allocatorTunables(QProcessEnvironment::systemEnvironment());
    if (!tunables)
        return;
    ownProcessDue = true;
    if (qEnvironmentVariableIsSet(allocatorTunablesVariable))
        inheritedTunables() = qgetenv(allocatorTunablesVariable);
    qputenv(allocatorTunablesVariable, *tunables);
    changedEnvironment = true;
#endif
}

void returnOwnFromNowOn()
{
#if defined(__GLIBC__)
    if (std::exchange(ownProcessDue, false))
        mallopt(M_MMAP_THRESHOLD, mmapThresholdBytes);
#endif
}

void engineHelpersStarted()
{
    if (!changedEnvironment)
        return;
    if (inheritedTunables())
        qputenv(allocatorTunablesVariable, *inheritedTunables());
    else
        qunsetenv(allocatorTunablesVariable);
    changedEnvironment = false;
}

} // namespace FreedMemory
