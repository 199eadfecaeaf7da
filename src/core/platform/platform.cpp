#include "platform/platform.h"

#include <QCoreApplication>

QString Platform::defaultUpdateFileName() const
{
    return QStringLiteral("Nimbrel.") + updateFileExtension;
}

bool Platform::namesUpdateFile(const QUrl &address) const
{
    return address.fileName().toLower().endsWith(QLatin1Char('.') + updateFileExtension);
}

Platform Platform::forMacOS()
{
    return {QStringLiteral("macos"),
            QStringLiteral("/Nimbrel/mac_whatsnew/"),
            QStringLiteral("/Nimbrel/mac/"),
            true,
            QStringLiteral("dmg"),
            QCoreApplication::translate(
                "Platform", "Nimbrel will quit so you can drag the new version into Applications.")};
}

Platform Platform::forLinux()
{
    return {QStringLiteral("linux"),
            QStringLiteral("/Nimbrel/linux_whatsnew/"),
            QStringLiteral("/Nimbrel/linux/"),
            false,
            QStringLiteral("deb"),
            QCoreApplication::translate("Platform",
                                        "Nimbrel will quit so that you can install the new version.")};
}

Platform Platform::forWindows()
{
    return {QStringLiteral("windows"),
            QStringLiteral("/Nimbrel/windows_whatsnew/"),
            QStringLiteral("/Nimbrel/windows/"),
            false,
            QStringLiteral("msi"),
            QCoreApplication::translate("Platform",
                                        "Nimbrel will quit so that you can install the new version.")};
}

Platform Platform::current()
{
#if defined(Q_OS_MACOS)
    return forMacOS();
#elif defined(Q_OS_WIN)
    return forWindows();
#else
    return forLinux();
#endif
}
