#include "app/mainwindow.h"
#include "app/nimbrelapp.h"
#include "browser/navigation.h"
#include "browser/pagecapabilities.h"
#include "browser/browserview.h"
#include "pagescript.h"
#include "permissions/newerenginerequests.h"
#include "permissions/permissionprompt.h"
#include "permissions/permissionrules.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/useractivation.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <QtWebEngineCore/qtwebenginecoreversion.h>
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include "permissions/screenpicker.h"
#endif

// What engines from Qt WebEngine 6.7 on ask the application, on real engine requests from a
// local page after real clicks: which screen to share.
class TestNewerEngine : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;
    MainWindow *m_window = nullptr;

    QWebEnginePage *page() const { return m_window->browser().page(); }

    // The page's address on "localhost", a secure context as a service's page is.
    QUrl pageURL() const
    {
        QUrl url = m_server.url(QStringLiteral("/newer"));
        url.setHost(QStringLiteral("localhost"));
        return url;
    }

    QString outcome(const QString &key)
    {
        return runPageScript(*page(), QStringLiteral("String(outcome['%1'])").arg(key)).toString();
    }

    void startApp()
    {
        m_profile = std::make_unique<TestProfile>();
        m_profile->startOn({{QStringLiteral("Newer"), pageURL()}});
        m_app = makeTestApp(*m_profile, m_server);
        QVERIFY(showInFront(*m_app));
        m_window = m_app->mainWindow();
        QCOMPARE(m_window->browser().url(), pageURL());
    }

    void click(const QString &id)
    {
        const std::optional<QPoint> at = elementCentre(*page(), id);
        QVERIFY(at);
        QTest::mouseClick(m_window->browser().focusProxy(), Qt::LeftButton, {}, *at);
    }

    template<typename Dialog>
    Dialog *waitForDialog()
    {
        Dialog *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = m_window->findChild<Dialog *>();
                return found && found->isVisible();
            },
            10000);
        return found && found->isVisible() ? found : nullptr;
    }

private slots:
    void initTestCase()
    {
        if (!NewerEngineRequests::available())
            QSKIP(NewerEngineRequests::unavailableReason());
        QVERIFY(m_server.start());
        QFile page(QStringLiteral(NIMBREL_TEST_PAGES "/newerengine.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_server.setDefaultResponse(TestHttpServer::html(page.readAll()));
        m_server.setResponse(QStringLiteral("/api/notifications/pending"),
                             TestHttpServer::json("{\"notifications\":[]}"));
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // Sharing is allowed in our prompt, then the engine's screens are offered in our picker;
    // the page gets the capture only when one is chosen.
    // A user who takes longer to choose than a gesture lasts is still asked: the choice in our
    // picker is the user's, made on the click that opened it.
    void screenIsChosenInThePicker_data()
    {
        QTest::addColumn<bool>("share");
        QTest::addColumn<int>("choosingMs");
        QTest::newRow("share the screen") << true << 0;
        QTest::newRow("share after a long look") << true << int(UserActivation::lifespanMs + 1500);
        QTest::newRow("cancel") << false << 0;
    }

    void screenIsChosenInThePicker()
    {
        QFETCH(bool, share);
        QFETCH(int, choosingMs);
        startApp();
        click(QStringLiteral("share"));
        ScreenPicker *picker = waitForDialog<ScreenPicker>();
        QVERIFY(picker);
        const QString question = picker->findChild<QLabel *>(QStringLiteral("question"))->text();
        QVERIFY2(question.startsWith(originOf(pageURL()) + QStringLiteral(" wants to see")),
                 qPrintable(question));
        QTRY_VERIFY_WITH_TIMEOUT(picker->screens()->model()->rowCount() >= 1, 5000);
        QVERIFY(picker->shareButton()->isEnabled());
        QTest::qWait(choosingMs);
        if (share)
            QTest::mouseClick(picker->shareButton(), Qt::LeftButton);
        else
            picker->reject();
        // The engine asks for the permission once the choice is made: our prompt, as on every
        // engine; a cancelled choice asks nothing and fails the page's request.
        SitePermissionBroker &permissions = m_window->pageCapabilities().permissions();
        QCOMPARE(QTest::qWaitFor([&] { return permissions.prompt() != nullptr; }, share ? 10000 : 2000),
                 share);
        if (share)
            QTest::mouseClick(permissions.prompt()->allowButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(outcome(QStringLiteral("share")) != QStringLiteral("undefined"), 15000);
        const QString result = outcome(QStringLiteral("share"));
        if (share)
            QCOMPARE(result, QStringLiteral("ok:monitor")); // the whole screen, as chosen
        else
            QVERIFY2(result.endsWith(QStringLiteral("Error")), qPrintable(result));
    }

    // The permission's rules come before the picker: a site whose sharing prompt was closed
    // three times in a row is refused at once on the next click, and sees no picker.
    void aRefusedCaptureShowsNoPicker()
    {
        startApp();
        SitePermissionBroker &permissions = m_window->pageCapabilities().permissions();
        for (int i = 0; i < PromptDismissals::limit; ++i) {
            click(QStringLiteral("share"));
            ScreenPicker *picker = waitForDialog<ScreenPicker>();
            QVERIFY(picker);
            QTRY_VERIFY_WITH_TIMEOUT(picker->shareButton()->isEnabled(), 5000);
            QTest::mouseClick(picker->shareButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(permissions.prompt() && permissions.prompt()->isVisible(), 10000);
            QTest::keyClick(permissions.prompt(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(outcome(QStringLiteral("share")).endsWith(QStringLiteral("Error")),
                                     10000);
            QVERIFY(runPageScript(*page(), QStringLiteral("delete outcome.share")).toBool());
        }
        QTRY_VERIFY(!m_window->findChild<ScreenPicker *>());
        click(QStringLiteral("share"));
        QTRY_VERIFY_WITH_TIMEOUT(outcome(QStringLiteral("share")).endsWith(QStringLiteral("Error")), 10000);
        QVERIFY(!m_window->findChild<ScreenPicker *>());
        QVERIFY(!permissions.prompt());
    }

    // The window closing with the picker open ends the page and its request with it; the
    // picker goes too, and nothing is answered for the page that is gone.
    void closingWithThePickerOpen()
    {
        startApp();
        click(QStringLiteral("share"));
        QPointer<ScreenPicker> picker = waitForDialog<ScreenPicker>();
        QVERIFY(picker);
        m_app.reset();
        m_window = nullptr;
        QTRY_VERIFY(!picker);
    }

#endif
};

NIMBREL_WEBENGINE_TEST_MAIN(TestNewerEngine)
#include "tst_newerengine.moc"
