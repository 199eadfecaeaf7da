/*
 * Runs one install per table row against a session installer and a system daemon that belong to
 * the test, and checks how PackageInstaller chooses between them and reports the result. Each row
 * says which of the two is present and how it behaves; install() sets them up, waits for the
 * coroutine, then compares the outcome and what each side received. The private buses must be up
 * before any row runs. A second table checks the command for installing by hand, above all its
 * shell quoting.
 */
#include "packagekitstandin.h"
#include "sessionbus.h"
#include "updates/packageinstaller.h"

#include <QTest>

#include <qcorotask.h>

// Quit & Install on Linux: the package goes to the session's installer, else to the system
// daemon through a transaction, else to no one; an installer that answers "no" has the last
// word. Stand-ins of the test's own on buses of its own take the place of both.
class TestPackageInstaller : public QObject
{
    Q_OBJECT

    using Kind = PackageInstaller::Outcome::Kind;

private slots:
    void initTestCase()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("the package installers are asked over D-Bus on Linux only");
#endif
        // A skip or a failure here keeps the other test functions from running, so they can count
        // on both buses. The system bus is tried only once the session bus has come up.
        QVERIFY2(startOwnSessionBus() && startOwnSystemBus(), "no dbus-daemon");
    }

    // An empty session or daemon column means that side is not on its bus, which differs from
    // "refuses": there the package is received and then turned down. So a true "got it" flag can
    // go with declined.
    void install_data()
    {
        QTest::addColumn<QString>("session"); // "", "accepts", "refuses"
        QTest::addColumn<QString>("daemon");  // "", "installs", "fails", "refuses"
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sessionGotIt");
        QTest::addColumn<bool>("daemonGotIt");
        QTest::newRow("the session installer takes it")
            << "accepts"
            << "installs" << Kind::installed << QString() << true << false;
        QTest::newRow("the session installer declines: the daemon is not asked")
            << "refuses"
            << "installs" << Kind::declined << QStringLiteral("Cancelled by the user") << true << false;
        QTest::newRow("no session installer: the daemon installs it")
            << ""
            << "installs" << Kind::installed << QString() << false << true;
        QTest::newRow("the daemon's transaction fails")
            << ""
            << "fails" << Kind::declined << QStringLiteral("Package is not signed") << false << true;
        QTest::newRow("the daemon refuses it")
            << ""
            << "refuses" << Kind::declined << QStringLiteral("Not authorized") << false << true;
        QTest::newRow("no installer at all") << ""
                                             << "" << Kind::noInstaller << QString() << false << false;
    }

    void install()
    {
        QFETCH(QString, session);
        QFETCH(QString, daemon);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(bool, sessionGotIt);
        QFETCH(bool, daemonGotIt);
        // Made anew for each row, so no received list or refusal carries over to the next one.
        PackageKitSessionStandIn sessionInstaller;
        PackageKitDaemonStandIn daemonInstaller;
        // Whatever the row offers must be on its bus before install() is called, or install()
        // would find no installer there.
        if (!session.isEmpty())
            QVERIFY(sessionInstaller.offer());
        if (session == QLatin1String("refuses"))
            sessionInstaller.refusal = QStringLiteral("Cancelled by the user");
        if (!daemon.isEmpty())
            QVERIFY(daemonInstaller.offer());
        if (daemon == QLatin1String("fails"))
            daemonInstaller.failure = QStringLiteral("Package is not signed");
        if (daemon == QLatin1String("refuses"))
            daemonInstaller.refusal = QStringLiteral("Not authorized");

        const QString file = QStringLiteral(
            "/home/u/.local/share/Kestmoor/Nimbrel/Updates/nimbrel_0.76.0_amd64.deb");
        // waitFor runs an event loop until the coroutine ends, so D-Bus replies still arrive while
        // this line blocks.
        const PackageInstaller::Outcome outcome = QCoro::waitFor(PackageInstaller::install(file));
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.message, message);
        // Whole lists are compared: the file must arrive exactly once and alone, and the side that
        // is not asked must have received nothing.
        QCOMPARE(sessionInstaller.received, sessionGotIt ? QList<QStringList>{{file}} : QList<QStringList>());
        QCOMPARE(daemonInstaller.received, daemonGotIt ? QList<QStringList>{{file}} : QList<QStringList>());
        // The daemon may ask the user to authorise it.
        if (daemonGotIt)
            QVERIFY(daemonInstaller.hints.contains(QStringLiteral("interactive=true")));
    }

    void manualInstallCommand_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("command");
        QTest::newRow("plain path")
            << QStringLiteral("/home/u/.local/share/Kestmoor/Nimbrel/Updates/nimbrel_1.4_amd64.deb")
            << QStringLiteral(
                   "sudo apt install /home/u/.local/share/Kestmoor/Nimbrel/Updates/nimbrel_1.4_amd64.deb");
        QTest::newRow("blank and parentheses")
            << QStringLiteral("/home/u/My Data/Updates/nimbrel (1).deb")
            << QStringLiteral("sudo apt install '/home/u/My Data/Updates/nimbrel (1).deb'");
        // A single quote cannot stand inside single quotes, so it becomes '\'' (close, escaped
        // quote, reopen): o'neil turns into 'o'\''neil'. The dollar needs nothing more, as the
        // shell expands nothing between single quotes.
        QTest::newRow("quote and dollar")
            << QStringLiteral("/home/o'neil/$HOME/x.deb")
            << QStringLiteral("sudo apt install '/home/o'\\''neil/$HOME/x.deb'");
        // Unquoted, the shell would run reboot for the backticks and end the command at the
        // semicolon.
        QTest::newRow("command substitution") << QStringLiteral("/tmp/`reboot`;x.deb")
                                              << QStringLiteral("sudo apt install '/tmp/`reboot`;x.deb'");
    }

    void manualInstallCommand()
    {
        QFETCH(QString, file);
        QFETCH(QString, command);
        QCOMPARE(PackageInstaller::manualInstallCommand(file), command);
    }
};

QTEST_GUILESS_MAIN(TestPackageInstaller)
#include "tst_packageinstaller.moc"
