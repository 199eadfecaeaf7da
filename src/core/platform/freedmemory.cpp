#include "platform/freedmemory.h"

#include <QList>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreedMemory {

namespace {

constexpr int mmapThresholdBytes = 32 * 1024;
constexpr char mmapThresholdName[] = "glibc.malloc.mmap_threshold";

bool setsMmapThreshold(const QByteArray &tunables)
{
    for (const QByteArray &entry : tunables.split(':')) {
        if (entry.split('=').value(0).trimmed() == mmapThresholdName)
            return true;
    }
    return false;
}

} // namespace

void returnToSystem()
{
    const QByteArray inherited = qgetenv(allocatorTunablesVariable);
#if defined(__GLIBC__)
    // A threshold the user gave this process is already in force.
    if (!setsMmapThreshold(inherited))
        mallopt(M_MMAP_THRESHOLD, mmapThresholdBytes);
#endif
    qputenv(allocatorTunablesVariable, allocatorTunables(inherited));
}

QByteArray allocatorTunables(const QByteArray &inherited)
{
    const QByteArray ours = QByteArray(mmapThresholdName) + '=' + QByteArray::number(mmapThresholdBytes);
    if (inherited.trimmed().isEmpty())
        return ours;
    if (setsMmapThreshold(inherited))
        return inherited;
    return inherited + ':' + ours;
}

} // namespace FreedMemory
