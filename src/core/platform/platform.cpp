/*
 * Builds one filled-in Platform value per desktop and derives update file names from it. The three
 * builders are compiled on every system; only current() depends on the build's target. Both name
 * helpers rest on updateFileExtension.
 */
#include "platform/platform.h"

#include <QCoreApplication>

QString Platform::defaultUpdateFileName() const
{
    return QStringLiteral("Nimbrel.") + updateFileExtension;
}

bool Platform::namesUpdateFile(const QUrl &address) const
{
    // Only the address's file name is lowered, so an extension stored with a capital would never
    // match. "/mac/Nimbrel.DMG?x=1" is compared as "nimbrel.dmg" and matches ".dmg"; a path ending
    // in "/" has no file name and gives false.
    return address.fileName().toLower().endsWith(QLatin1Char('.') + updateFileExtension);
}

Platform Platform::forMacOS()
{
    // Values meet the struct's fields by position here and in the other two builders: reordering
    // fields means reordering all three, and two swapped strings or bools still compile.
    return {QStringLiteral("macos"),
            QStringLiteral("/Nimbrel/mac_whatsnew/"),
            QStringLiteral("/Nimbrel/mac/"),
            true,
            QStringLiteral("dmg"),
            false,
            false,
            QCoreApplication::translate(
                "Platform", "Nimbrel will quit so you can drag the new version into Applications."),
            QStringLiteral("/Nimbrel/help/mac/help_mac_v0.75.xx.html")};
}

Platform Platform::forLinux()
{
    return {
        QStringLiteral("linux"),
        QStringLiteral("/Nimbrel/linux_whatsnew/"),
        QStringLiteral("/Nimbrel/linux/"),
        false,
        QStringLiteral("deb"),
        true,
        true,
        QCoreApplication::translate(
            "Platform",
            "Nimbrel will hand the new version to your software installer and quit once it is installed."),
        QStringLiteral("/Nimbrel/help/linux/help_linux_v0.75.xx.html")};
}

Platform Platform::forWindows()
{
    return {
        QStringLiteral("windows"), QStringLiteral("/Nimbrel/windows_whatsnew/"),
        QStringLiteral("/Nimbrel/windows/"), false, QStringLiteral("msi"), false, false,
        QCoreApplication::translate("Platform", "Nimbrel will quit so that you can install the new version."),
        // The content server has no help folder for Windows.
        QStringLiteral("/Nimbrel/help/mac/help_mac_v0.75.xx.html")};
}

Platform Platform::current()
{
#if defined(Q_OS_MACOS)
    return forMacOS();
#elif defined(Q_OS_WIN)
    return forWindows();
#else
    // Any target that is neither macOS nor Windows gets the Linux values.
    return forLinux();
#endif
}
