#include "app/benchmarkmarkers.h"
#include "app/commandline.h"
#include "app/desktopentry.h"
#include "app/nimbrelapp.h"
#include "app/processsetup.h"
#include "app/singleinstance.h"
#include "browser/runningwebengine.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    StartupTrace::mark("main");
    ProcessSetup::beforeApplication();
    // --help and --version answer without a window, so also without a display.
    if (const auto exitCode = CommandLine::answerWithoutWindow(argc, argv, runningWebEngine()))
        return *exitCode;
    // One process per profile: the profile's lock is taken while the application starts, and
    // a later start hands its request to the running one below.
    const auto instance = SingleInstance::forStandardProfile();
    instance->tryLockMeanwhile();
    StartupTrace::mark("before-application");
    QApplication application(argc, argv);
    StartupTrace::mark("application");
    ProcessSetup::installTranslations();
    // Ties the windows to the installed desktop entry (its name and icon in the shell); on
    // Wayland this is the windows' app id.
    QGuiApplication::setDesktopFileName(DesktopEntry::id());
    const CommandLine line = CommandLine::parse(QCoreApplication::arguments());
    if (!line.error.isEmpty())
        return CommandLine::reportError(line.error);

    switch (instance->claim(line.address)) {
    case SingleInstance::Role::handedOver: return 0;
    case SingleInstance::Role::addressTooLong:
        std::fputs("nimbrel: The address is too long to hand over to the running Nimbrel.\n", stderr);
        return 2;
    case SingleInstance::Role::noAnswer:
        std::fputs("nimbrel: Nimbrel is already running with this profile but does not answer.\n", stderr);
        return 1;
    case SingleInstance::Role::primary: break;
    }
    StartupTrace::mark("single-instance");

    ProcessSetup::afterApplication();
    StartupTrace::mark("process-setup");
    NimbrelApp nimbrel(NimbrelApp::Services::standard());
    QObject::connect(instance.get(), &SingleInstance::activationRequested, &nimbrel, &NimbrelApp::activate);
    if (line.startHidden)
        nimbrel.startHidden();
    else
        nimbrel.showMainWindow();
    if (line.address)
        nimbrel.activate(line.address);
    return application.exec();
}
