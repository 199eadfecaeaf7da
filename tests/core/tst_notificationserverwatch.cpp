#include "notifications/notificationserverwatch.h"

#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString serverName = QStringLiteral("org.freedesktop.Notifications");

} // namespace

// Whether a notification server is on the session bus, on real buses of the test's own: one
// with no server at all, and one that names a server it cannot start.
class TestNotificationServerWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_services;
    QString m_startingBus; // the address of the bus with a server it cannot start

    // A connection of its own to `address` (the session bus where empty), named `name`.
    static QDBusConnection connect(const QString &address, const QString &name)
    {
        return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                 : QDBusConnection::connectToBus(address, name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOwnSessionBus());
        QVERIFY(m_services.isValid());
        // What a desktop installs for a server the bus starts on the first call; this one's
        // program exits at once, as a server does that cannot run here.
        QFile service(QDir(m_services.path()).filePath(QStringLiteral("notifications.service")));
        QVERIFY(service.open(QIODevice::WriteOnly));
        service.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
        service.close();
        m_startingBus = startBusWithServices(m_services.path());
        QVERIFY(!m_startingBus.isEmpty());
    }

    void followsTheServerAsItComesAndGoes()
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(!bus.interface()->isServiceRegistered(serverName));
        NotificationServerWatch watch(bus);
        QVERIFY(watch.isPresent()); // not yet asked: nothing is refused for a guess
        QTRY_VERIFY(watch.isKnown());
        QVERIFY(!watch.isPresent());
        QSignalSpy changes(&watch, &NotificationServerWatch::presentChanged);

        QDBusConnection server = connect({}, QStringLiteral("server"));
        QVERIFY(server.registerService(serverName));
        QTRY_COMPARE(changes.size(), 1);
        QVERIFY(watch.isPresent());
        QVERIFY(server.unregisterService(serverName));
        QTRY_COMPARE(changes.size(), 2);
        QVERIFY(!watch.isPresent());
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    }

    // A bus that would start a server counts it as there, until a call shows that it cannot.
    void aServerTheBusCannotStart()
    {
        const QDBusConnection bus = connect(m_startingBus, QStringLiteral("starting"));
        QVERIFY(bus.isConnected());
        QVERIFY(!bus.interface()->isServiceRegistered(serverName));
        NotificationServerWatch watch(bus);
        QTRY_VERIFY(watch.isKnown());
        QVERIFY(watch.isPresent());

        const QDBusMessage reply = bus.call(
            QDBusMessage::createMethodCall(serverName, QStringLiteral("/org/freedesktop/Notifications"),
                                           serverName, QStringLiteral("GetCapabilities")));
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        watch.callFailed(reply.errorName());
        QVERIFY2(!watch.isPresent(), qPrintable(reply.errorName()));

        // A server that starts by itself later is there again.
        QDBusConnection server = connect(m_startingBus, QStringLiteral("starting-server"));
        QVERIFY(server.registerService(serverName));
        QTRY_VERIFY(watch.isPresent());
        QVERIFY(server.unregisterService(serverName));
        QTRY_VERIFY(!watch.isPresent());
        QDBusConnection::disconnectFromBus(QStringLiteral("starting-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("starting"));
    }

    // Only an answer that nobody is there makes the server absent; a server that answers with an
    // error, or late, is still there.
    void whichFailuresMeanNoServer_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("present");
        QTest::newRow("no owner") << "org.freedesktop.DBus.Error.ServiceUnknown" << false;
        QTest::newRow("could not start") << "org.freedesktop.DBus.Error.Spawn.ExecFailed" << false;
        QTest::newRow("no reply in time") << "org.freedesktop.DBus.Error.NoReply" << true;
        QTest::newRow("refused") << "org.freedesktop.DBus.Error.AccessDenied" << true;
    }

    void whichFailuresMeanNoServer()
    {
        QFETCH(QString, error);
        QFETCH(bool, present);
        const QDBusConnection bus = connect(m_startingBus, QStringLiteral("failures"));
        NotificationServerWatch watch(bus);
        QTRY_VERIFY(watch.isKnown());
        QVERIFY(watch.isPresent());
        watch.callFailed(error);
        QCOMPARE(watch.isPresent(), present);
        QDBusConnection::disconnectFromBus(QStringLiteral("failures"));
    }
};

QTEST_GUILESS_MAIN(TestNotificationServerWatch)
#include "tst_notificationserverwatch.moc"
