#include "app/contentview.h"
#include "app/nimbrelapp.h"
#include "opencatcher.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// The Linux update to its end: the package is downloaded and checked, "Update Ready to
// Install" says what happens on Linux, and "Quit & Install" hands the package to the desktop
// and ends the application through its normal quit about 1.5 seconds later. The quit ends
// the event loop, so this runs in one of its own rather than as test functions.
int main(int argc, char *argv[])
{
    QTemporaryDir home;
    setUpWebEngineTestProcess(home);
    QApplication application(argc, argv);
    ProcessSetup::afterApplication();

    const QByteArray package(700 * 1024, 'k');
    const QString sha256 = QString::fromLatin1(
        QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    TestHttpServer server;
    if (!server.start())
        return 2;
    server.setDefaultResponse(
        TestHttpServer::html("<html><head><title>r</title></head><body>r</body></html>"));
    server.setResponse(QStringLiteral("/Nimbrel/linux/nimbrel_0.76.0_amd64.deb"),
                       {200, package, "application/vnd.debian.binary-package", {}, 300, false});

    TestProfile profile;
    QDir().mkpath(profile.folders().downloads);
    auto app = makeTestApp(profile, server, Platform::forLinux());
    app->showMainWindow();

    OpenCatcher desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    bool aboutToQuit = false;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application, [&] { aboutToQuit = true; });

    QString title, message, buttons;
    QElapsedTimer sinceInstall;
    // Answers the alert with "Quit & Install" once it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &application, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        title = box->text();
        message = box->informativeText();
        for (QAbstractButton *button : box->buttons())
            buttons += QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"))
                       + QLatin1Char('|');
        sinceInstall.start();
        box->buttons().first()->click();
    });
    QTimer::singleShot(200, app->mainWindow(), [&] {
        WhatsNewContext update;
        update.isAppUpdate = update.hasAppUpdate = true;
        update.downloadURL = server.url(QStringLiteral("/Nimbrel/linux/nimbrel_0.76.0_amd64.deb"));
        update.downloadSha256 = sha256;
        app->mainWindow()->controller().performUpdateAction(update);
        answer.start(50);
    });
    QTimer::singleShot(30000, &application,
                       [&application] { application.exit(3); }); // a quit that never comes fails
    const int code = application.exec();
    const qint64 quitAfter = sinceInstall.isValid() ? sinceInstall.elapsed() : -1;
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    app.reset();

    const QString stored =
        QDir(profile.folders().downloads).filePath(QStringLiteral("nimbrel_0.76.0_amd64.deb"));
    const bool handedOver = desktop.opened == QList<QUrl>{QUrl::fromLocalFile(stored)};
    const bool ok = code == 0 && aboutToQuit && handedOver && TestProfile::readFile(stored) == package
                    && title == QLatin1String("Update Ready to Install")
                    && message == QLatin1String("Nimbrel will quit so that you can install the new version.")
                    && buttons == QLatin1String("Quit & Install|Later|") && quitAfter >= 1450
                    && quitAfter < 5000;
    std::printf("alert \"%s\" / \"%s\" / %s\n", qPrintable(title), qPrintable(message), qPrintable(buttons));
    std::printf(
        "handed to the desktop: %s (%s)\n", handedOver ? "the package" : "something else",
        qPrintable(desktop.opened.isEmpty() ? QStringLiteral("nothing") : desktop.opened.first().toString()));
    std::printf("exit code %d, aboutToQuit %d, quit %lld ms after Quit & Install\n", code, aboutToQuit,
                static_cast<long long>(quitAfter));
    std::printf(ok ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
    return ok ? 0 : 1;
}
