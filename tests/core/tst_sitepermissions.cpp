#include "permissions/sitepermission.h"
#include "permissions/sitepermissionstore.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Decisions = QList<SitePermissionDecision>;

// The wording of the permission prompt and the per-origin decisions in the data folder.
class TestSitePermissions : public QObject
{
    Q_OBJECT

private slots:
    void question_data()
    {
        QTest::addColumn<QUrl>("origin");
        QTest::addColumn<SitePermission>("permission");
        QTest::addColumn<QString>("question");
        const QUrl service(QStringLiteral("https://chatgpt.com"));
        QTest::newRow("microphone") << service << SitePermission::microphone
                                    << QStringLiteral("chatgpt.com wants to use your microphone");
        QTest::newRow("camera") << service << SitePermission::camera
                                << QStringLiteral("chatgpt.com wants to use your camera");
        QTest::newRow("both") << service << SitePermission::cameraAndMicrophone
                              << QStringLiteral("chatgpt.com wants to use your camera and microphone");
        QTest::newRow("screen") << service << SitePermission::screenSharing
                                << QStringLiteral("chatgpt.com wants to share your screen");
        QTest::newRow("notifications") << service << SitePermission::notifications
                                       << QStringLiteral("chatgpt.com wants to show notifications");
        QTest::newRow("location") << service << SitePermission::location
                                  << QStringLiteral("chatgpt.com wants to know your location");
        QTest::newRow("pointer") << service << SitePermission::pointerLock
                                 << QStringLiteral("chatgpt.com wants to lock and hide your pointer");
        QTest::newRow("clipboard") << service << SitePermission::clipboardRead
                                   << QStringLiteral(
                                          "chatgpt.com wants to see text and images copied to the clipboard");
        QTest::newRow("www is the page's own name")
            << QUrl(QStringLiteral("https://www.Example.org/")) << SitePermission::camera
            << QStringLiteral("www.example.org wants to use your camera");
        QTest::newRow("explicit port")
            << QUrl(QStringLiteral("http://127.0.0.1:8080")) << SitePermission::microphone
            << QStringLiteral("127.0.0.1:8080 wants to use your microphone");
    }

    void question()
    {
        QFETCH(QUrl, origin);
        QFETCH(SitePermission, permission);
        QFETCH(QString, question);
        QCOMPARE(permissionQuestion(origin, permission), question);
        // Every permission's stored word reads back as that permission.
        QCOMPARE(permissionFromKey(permissionKey(permission)), std::optional(permission));
        QVERIFY(!permissionTitle(permission).isEmpty());
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Decisions>("decisions");
        const QString a = QStringLiteral("https://a.example"), b = QStringLiteral("https://b.example");
        QTest::newRow("not JSON") << QByteArray("{decisions") << Decisions{};
        QTest::newRow("not an object") << QByteArray("[1,2]") << Decisions{};
        QTest::newRow("sorted by origin, then permission") << QByteArray(
            "{\"decisions\":[{\"origin\":\"https://b.example\",\"permission\":\"camera\",\"decision\":\"deny\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"notifications\",\"decision\":\"allow\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"microphone\",\"decision\":\"deny\"}]}")
                                                           << Decisions{
                                                                  {a, SitePermission::microphone, false},
                                                                  {a, SitePermission::notifications, true},
                                                                  {b, SitePermission::camera, false}};
        QTest::newRow("unknown entries left out") << QByteArray(
            "{\"decisions\":[{\"origin\":\"https://a.example\",\"permission\":\"telepathy\",\"decision\":\"allow\"},"
            "{\"origin\":\"\",\"permission\":\"camera\",\"decision\":\"allow\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"maybe\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":true},7,"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"allow\"}]}")
                                                  << Decisions{{a, SitePermission::camera, true}};
        QTest::newRow("the later of two counts") << QByteArray(
            "{\"decisions\":[{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"allow\"},"
            "{\"origin\":\"https://a.example\",\"permission\":\"camera\",\"decision\":\"deny\"}]}")
                                                 << Decisions{{a, SitePermission::camera, false}};
    }

    void parsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(Decisions, decisions);
        const Decisions parsed = parseSitePermissions(json);
        QCOMPARE(parsed, decisions);
        QCOMPARE(parseSitePermissions(sitePermissionsJson(parsed)), decisions);
    }

    // Decisions survive a restart (a second store over the same file) and a removal too.
    void storeSurvivesRestart()
    {
        TestProfile profile;
        const QString file = SitePermissionStore::fileIn(profile.folders());
        QCOMPARE(file, QDir(profile.nimbrelData()).filePath(QStringLiteral("permissions.json")));
        const QString origin = QStringLiteral("http://127.0.0.1:8080");
        {
            SitePermissionStore store(file);
            QSignalSpy changed(&store, &SitePermissionStore::decisionsChanged);
            store.remember(origin, SitePermission::microphone, true);
            store.remember(origin, SitePermission::notifications, false);
            store.remember(origin, SitePermission::microphone, true); // no change, no write
            QCOMPARE(changed.size(), 2);
            store.remember(origin, SitePermission::microphone, false);
            QCOMPARE(changed.size(), 3);
        }
        SitePermissionStore reopened(file);
        QCOMPARE(reopened.decision(origin, SitePermission::microphone), std::optional(false));
        QCOMPARE(reopened.decision(origin, SitePermission::notifications), std::optional(false));
        QCOMPARE(reopened.decision(origin, SitePermission::camera), std::nullopt);
        QCOMPARE(reopened.decision(QStringLiteral("http://127.0.0.1:8081"), SitePermission::microphone),
                 std::nullopt);

        reopened.forget(origin, SitePermission::microphone);
        QCOMPARE(SitePermissionStore(file).decisions(),
                 (Decisions{{origin, SitePermission::notifications, false}}));
        // The folder holds the file alone: the atomic write leaves no temporary file behind.
        QCOMPARE(QDir(profile.nimbrelData()).entryList(QDir::Files),
                 QStringList{QStringLiteral("permissions.json")});
    }

    void damagedFileStartsEmpty()
    {
        TestProfile profile;
        const QString file = profile.writeFile(QStringLiteral("permissions.json"), "{\"decisions\": [tru");
        SitePermissionStore store(file);
        QVERIFY(store.decisions().isEmpty());
        store.remember(QStringLiteral("https://a.example"), SitePermission::camera, true);
        QCOMPARE(
            SitePermissionStore(file).decision(QStringLiteral("https://a.example"), SitePermission::camera),
            std::optional(true));
    }
};

QTEST_GUILESS_MAIN(TestSitePermissions)
#include "tst_sitepermissions.moc"
