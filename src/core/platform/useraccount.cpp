#include "platform/useraccount.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

QString currentUserName()
{
#if defined(Q_OS_UNIX)
    // The account database, not $USER: the variable may be unset or changed (su, services).
    if (const passwd *entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
#else
    return qEnvironmentVariable("USERNAME");
#endif
}
