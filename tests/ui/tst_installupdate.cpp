#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "filemanagerstandin.h"
#include "packagekitstandin.h"
#include "sessionbus.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "updates/updatedownload.h"
#include "updates/manualinstallview.h"
#include "updates/packageinstaller.h"
#include "webenginetestmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const QString packagePath = QStringLiteral("/Nimbrel/linux/nimbrel_0.76.0_amd64.deb");

QByteArray package()
{
    return QByteArray(700 * 1024, 'k');
}

// The Linux update to "Quit & Install": the checked package is downloaded, its alert shows the
// Linux words, and "Quit & Install" is pressed as the user would.
struct UpdateRun
{
    TestHttpServer server;
    TestProfile profile;
    std::unique_ptr<NimbrelApp> app;
    QString alertText, alertMessage, alertButtons;

    bool start()
    {
        if (!server.start())
            return false;
        server.setDefaultResponse(
            TestHttpServer::html("<html><head><title>r</title></head><body>r</body></html>"));
        server.setResponse(packagePath,
                           {200, package(), "application/vnd.debian.binary-package", {}, 300, false});
        app = makeTestApp(profile, server, Platform::forLinux());
        app->showMainWindow();
        // The update's road starts on a quiet application: the first page of a new profile and
        // the checks after it share the one thread with the download, and on a loaded machine
        // they took the download from under a second to over six.
        if (!waitForStartUp(*app))
            return false;
        WhatsNewContext update;
        update.isAppUpdate = update.hasAppUpdate = true;
        update.downloadURL = server.url(packagePath);
        update.downloadSha256 = QString::fromLatin1(
            QCryptographicHash::hash(package(), QCryptographicHash::Sha256).toHex());
        app->mainWindow()->controller().performUpdateAction(update);
        return true;
    }

    // Where the update is stored: the application's own folder, under the address's name.
    QString storedPackage() const
    {
        return UpdateDownload::updatesFolder(profile.folders()) + QStringLiteral("/nimbrel_0.76.0_amd64.deb");
    }

    // Answers "Update Ready to Install" with a click on "Quit & Install" once it shows.
    void pressQuitAndInstall()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->text() != QLatin1String("Update Ready to Install")) {
            QTimer::singleShot(50, app->mainWindow(), [this] { pressQuitAndInstall(); });
            return;
        }
        alertText = box->text();
        alertMessage = box->informativeText();
        for (QAbstractButton *button : box->buttons())
            alertButtons += QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"))
                            + QLatin1Char('|');
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    }

    bool alertWasTheLinuxOne() const
    {
        return alertText == QLatin1String("Update Ready to Install")
               && alertMessage == Platform::forLinux().updateReadyMessage
               && alertButtons == QLatin1String("Quit & Install|Later|");
    }
};

} // namespace

// Where no installer installs the package, the application stays and says why.
class TestInstallUpdate : public QObject
{
    Q_OBJECT

    bool m_quitAsked = false;

private slots:
    void initTestCase()
    {
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_quitAsked = true; });
    }

    // The session installer was reached and declined (the user cancelled in its window).
    void declinedUpdateIsSaid()
    {
        PackageKitSessionStandIn installer;
        QVERIFY(installer.offer());
        installer.refusal = QStringLiteral("The user cancelled the installation.");
        UpdateRun run;
        QVERIFY(run.start());
        QTimer::singleShot(50, run.app->mainWindow(), [&run] { run.pressQuitAndInstall(); });
        // The alert runs a loop of its own: read and answered from a timer.
        QString notInstalled;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->text() != QLatin1String("Update Not Installed"))
                return;
            answer.stop();
            notInstalled = box->informativeText();
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        });
        answer.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(!notInstalled.isEmpty(), 20000);
        QVERIFY(run.alertWasTheLinuxOne());
        QCOMPARE(installer.received, QList<QStringList>{{run.storedPackage()}});
        QVERIFY2(
            notInstalled.startsWith(QLatin1String(
                "The software installer did not install the update: The user cancelled the installation.")),
            qPrintable(notInstalled));
        QTest::qWait(300);
        QVERIFY(!m_quitAsked);
        QVERIFY(run.app->mainWindow()->isVisible());
    }

    // Nothing takes packages: the file is shown in its folder, and the command that installs
    // it is offered with a button that copies it.
    void withoutAnInstallerTheCommandIsOffered()
    {
        FileManagerStandIn fileManager;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        UpdateRun run;
        QVERIFY(run.start());
        QTimer::singleShot(50, run.app->mainWindow(), [&run] { run.pressQuitAndInstall(); });
        ManualInstallView *view = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return (view = run.app->mainWindow()->findChild<ManualInstallView *>()) && view->isVisible();
            },
            20000));
        QVERIFY(run.alertWasTheLinuxOne());
        const QString command = PackageInstaller::manualInstallCommand(run.storedPackage());
        QCOMPARE(view->commandField()->text(), command);
        QTRY_COMPARE(
            fileManager.shown,
            QList<QStringList>{{QUrl::fromLocalFile(run.storedPackage()).toString(QUrl::FullyEncoded)}});
        QCOMPARE(TestProfile::readFile(run.storedPackage()), package());

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(view->copyButton(), Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), command);
        QCOMPARE(view->copyButton()->text(), QStringLiteral("Copied"));
        QVERIFY(view->isVisible()); // copying does not close it
        QVERIFY(!m_quitAsked);
        view->close();
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }
};

// Then the road to its end: the session installer takes the package, and the application
// ends through its normal quit. The quit ends the event loop, so this runs last, on its own.
static bool installedUpdateQuits()
{
    PackageKitSessionStandIn installer;
    if (!installer.offer())
        return false;
    bool aboutToQuit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&] { aboutToQuit = true; });
    UpdateRun run;
    if (!run.start())
        return false;
    QTimer::singleShot(50, run.app->mainWindow(), [&run] { run.pressQuitAndInstall(); });
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(3); }); // a quit that never comes fails
    const int code = QCoreApplication::exec();
    const QList<QStringList> received = installer.received;
    const QString stored = run.storedPackage();
    const bool storedIntact = TestProfile::readFile(stored) == package();
    run.app.reset();
    const bool handedOver = received == QList<QStringList>{{stored}};
    std::printf("alert \"%s\" / \"%s\" / %s\n", qPrintable(run.alertText), qPrintable(run.alertMessage),
                qPrintable(run.alertButtons));
    std::printf("handed to the session installer: %s\n",
                received.isEmpty() ? "nothing" : qPrintable(received.first().join(QLatin1Char(' '))));
    std::printf("exit code %d, aboutToQuit %d\n", code, aboutToQuit);
    return code == 0 && aboutToQuit && handedOver && storedIntact && run.alertWasTheLinuxOne();
}

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    // Buses of the test's own before anything connects: no installer or file manager of the
    // machine is reached.
    if (!startOwnSessionBus() || !startOwnSystemBus())
        return 2;
    setUpWebEngineTestProcess(home);
    QApplication application(argc, argv);
    ProcessSetup::afterApplication();
    int failed = 0;
    {
        TestInstallUpdate test;
        failed = QTest::qExec(&test, argc, argv);
    }
    const bool quits = installedUpdateQuits();
    std::printf(quits ? "installedUpdateQuits: passed\n" : "installedUpdateQuits: FAILED\n");
    return failed == 0 && quits ? 0 : 1;
}

#include "tst_installupdate.moc"
