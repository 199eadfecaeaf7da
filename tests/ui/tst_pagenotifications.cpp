#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "browser/desktopnotifier.h"
#include "browser/pagecapabilities.h"
#include "capabilitiestest.h"
#include "permissions/permissionprompt.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/sitepermissionstore.h"
#include "sessionbus.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "webenginetestmain.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>

#include <cstdio>
#include <cstdlib>

namespace {

void prepareEnvironment()
{
    if (!startOwnSessionBus()) {
        std::fprintf(stderr, "no dbus-daemon: notifications cannot be tested\n");
        std::exit(1);
    }
}

} // namespace

// A page's notifications as the desktop's notification server comes, goes or refuses them, on
// the real engine and a session bus of the test's own, with the test's own page and server.
class TestPageNotifications : public CapabilitiesTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_services = {{QStringLiteral("Caps"), m_server.url(QStringLiteral("/caps"))}};
        QFile page(QStringLiteral(NIMBREL_TEST_PAGES "/capabilities.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_server.setDefaultResponse(TestHttpServer::html(page.readAll()));
        answerStartUpRequests(m_server);
        QVERIFY(m_notifications.start());
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
        if (QTest::currentTestFailed()) { // one that stopped the server midway
            m_notifications.stop();
            m_notifications.refuses = false;
            QVERIFY(m_notifications.start());
        }
    }

    // With no notification server on the bus a page's notification fails as the web platform
    // says (its error event), whether the page asks now or was allowed before; nothing is stored
    // for it, and a server that starts later (or goes again) is followed.
    void notificationsWithoutAServerFail_data()
    {
        QTest::addColumn<bool>("allowedBefore");
        QTest::newRow("asks with no server") << false;
        QTest::newRow("allowed before") << true;
    }

    void notificationsWithoutAServerFail()
    {
        QFETCH(bool, allowedBefore);
        m_notifications.stop();
        const QRegularExpression noServer(QStringLiteral("^no notification server on the session bus \\("));
        QTest::ignoreMessage(QtWarningMsg, noServer);
        startApp();
        if (allowedBefore)
            store().remember(origin(), SitePermission::notifications, true);
        const QList<SitePermissionDecision> before = store().decisions();
        QTRY_VERIFY_WITH_TIMEOUT(!capabilities().notifier().whyNotShown().isEmpty(), 10000);
        if (!allowedBefore) {
            // Denied unasked, and said in the log once, however often the page asks.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "is denied notifications for now, unasked and "
                                                   "not remembered: no notification server")));
            for (int ask = 0; ask < 3; ++ask) {
                js(QStringLiteral("ask('notifications')"));
                QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("notifications")), QStringLiteral("denied"),
                                          10000);
            }
            QVERIFY(!capabilities().permissions().prompt());
        }
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Notification.permission")).toString(),
                                  QStringLiteral("denied"), 10000);
        js(QStringLiteral("notify('Nobody to show it')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("error")), QStringLiteral("Nobody to show it"),
                                  10000);
        QCOMPARE(outcome(QStringLiteral("shown")), QStringLiteral("undefined"));
        QCOMPARE(store().decisions(), before);

        // A server starts: what the user decided counts again, and the page may ask.
        QVERIFY(m_notifications.start());
        QTRY_VERIFY_WITH_TIMEOUT(capabilities().notifier().whyNotShown().isEmpty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Notification.permission")).toString(),
                                  allowedBefore ? QStringLiteral("granted") : QStringLiteral("default"),
                                  10000);
        if (!allowedBefore) {
            js(QStringLiteral("ask('notifications')"));
            PermissionPrompt *prompt = waitForPrompt();
            QVERIFY(prompt);
            QTest::mouseClick(prompt->allowButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("notifications")), QStringLiteral("granted"),
                                      10000);
        }
        const QList<SitePermissionDecision> decided = store().decisions();
        QWidget elsewhere; // the window is not in front: the notification goes to the desktop
        QVERIFY(lookElsewhere(elsewhere));
        m_notifications.shown.clear();
        js(QStringLiteral("delete outcome.error; notify('Shown now')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("shown")), QStringLiteral("Shown now"), 10000);
        QCOMPARE(m_notifications.shown.size(), 1);
        QCOMPARE(outcome(QStringLiteral("error")), QStringLiteral("undefined"));

        // It goes again: the next notification fails, and the decisions stay as they are.
        QTest::ignoreMessage(QtWarningMsg, noServer);
        m_notifications.stop();
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Notification.permission")).toString(),
                                  QStringLiteral("denied"), 10000);
        js(QStringLiteral("notify('Gone again')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("error")), QStringLiteral("Gone again"), 10000);
        QCOMPARE(store().decisions(), decided);
        QVERIFY(m_notifications.start());
    }

    // A server that is there but will not show a notification: the page is not told it was shown,
    // the log says why, and the page may go on trying.
    void notificationRefusedByTheServer()
    {
        startApp();
        store().remember(origin(), SitePermission::notifications, true);
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Notification.permission")).toString(),
                                  QStringLiteral("granted"), 10000);
        QWidget elsewhere;
        QVERIFY(lookElsewhere(elsewhere));
        m_notifications.refuses = true;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "is not shown: the notification server did not take it: refused")));
        js(QStringLiteral("notify('Refused')"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(QStringLiteral("closed")), QStringLiteral("Refused"), 10000);
        m_notifications.refuses = false;
        QCOMPARE(outcome(QStringLiteral("shown")), QStringLiteral("undefined"));
        QVERIFY(capabilities().notifier().whyNotShown().isEmpty());
        QCOMPARE(js(QStringLiteral("Notification.permission")).toString(), QStringLiteral("granted"));
    }
};

NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestPageNotifications, prepareEnvironment)
#include "tst_pagenotifications.moc"
