#pragma once

#include <QMetaType>
#include <QString>

#include <qcorotask.h>

// Hands a downloaded package to the desktop's software installer, over D-Bus: first the
// session's PackageKit front end (org.freedesktop.PackageKit.Modify2 on the session bus, which
// software centres provide and which shows the package to the user), else the PackageKit
// daemon on the system bus through a transaction of its own (it asks the user for
// authorisation itself). An installer that answers has the last word: when it declines, the
// next one is not asked.
namespace PackageInstaller {

struct Outcome
{
    enum class Kind {
        installed,   // an installer took the package and reports it installed
        declined,    // an installer was reached and did not install it (the user cancelled, a failure)
        noInstaller, // neither answers on its bus
    };
    Kind kind = Kind::noInstaller;
    QString message; // declined: what the installer said
};

// The D-Bus names asked, for stand-ins in tests.
inline constexpr char service[] = "org.freedesktop.PackageKit";
inline constexpr char path[] = "/org/freedesktop/PackageKit";
inline constexpr char sessionInterface[] = "org.freedesktop.PackageKit.Modify2";
inline constexpr char daemonInterface[] = "org.freedesktop.PackageKit";
inline constexpr char transactionInterface[] = "org.freedesktop.PackageKit.Transaction";

// Asks the installers in turn; ends once one has answered, which may take as long as the user
// takes in its window.
QCoro::Task<Outcome> install(QString file);

// The one command that installs `file` by hand, its path quoted for the shell where it needs
// to be.
QString manualInstallCommand(const QString &file);

} // namespace PackageInstaller

Q_DECLARE_METATYPE(PackageInstaller::Outcome)
