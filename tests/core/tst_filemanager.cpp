#include "platform/filemanager.h"
#include "filemanagerstandin.h"
#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QTest>

// Show in Folder on Linux: the desktop's file manager is asked over the session bus to show the
// file; where none takes it, the caller's fallback runs instead.
class TestFileManager : public QObject
{
    Q_OBJECT

    static inline const QString service = QStringLiteral("org.freedesktop.FileManager1");
    FileManagerStandIn m_recorder;

    // The object is registered before the service name, so whoever finds the name also finds an
    // object at the path. A failed QVERIFY returns from this helper only, and the calling test
    // goes on.
    void offerFileManager()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_recorder,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(service));
    }

private slots:
    void initTestCase()
    {
#if !defined(Q_OS_LINUX)
        // A skip in initTestCase skips the tests of the whole class.
        QSKIP("the file manager is asked over D-Bus on Linux only");
#endif
        QVERIFY2(startOwnSessionBus(), "no dbus-daemon");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanup()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(service);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        m_recorder.shown.clear();
        m_recorder.refuses = false;
    }

    void aFileManagerShowsTheFile()
    {
        offerFileManager();
        bool fellBack = false;
        FileManager::showFile(QStringLiteral("/tmp/Down loads/r\u00e9sum\u00e9.pdf"),
                              [&] { fellBack = true; });
        QTRY_COMPARE(m_recorder.shown.size(), 1);
        // As an address: the file manager selects the file in its folder.
        QCOMPARE(m_recorder.shown.first(),
                 QStringList{QStringLiteral("file:///tmp/Down%20loads/r%C3%A9sum%C3%A9.pdf")});
        QTest::qWait(300); // the answer has come back by now
        QVERIFY(!fellBack);
    }

    void otherwiseTheFallbackRuns_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("refuses");
        QTest::newRow("no file manager on the bus") << false << false;
        QTest::newRow("the file manager refuses") << true << true;
    }
    void otherwiseTheFallbackRuns()
    {
        QFETCH(bool, offered);
        QFETCH(bool, refuses);
        m_recorder.refuses = refuses;
        if (offered)
            offerFileManager();
        int fallbacks = 0;
        FileManager::showFile(QStringLiteral("/tmp/report.pdf"), [&] { ++fallbacks; });
        QTRY_COMPARE_WITH_TIMEOUT(fallbacks, 1, 5000);
        // The comparison above passes as soon as the count reaches 1, so this wait gives a second,
        // unwanted fallback time to show up.
        QTest::qWait(100);
        QCOMPARE(fallbacks, 1);
        QVERIFY(m_recorder.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileManager)
#include "tst_filemanager.moc"
