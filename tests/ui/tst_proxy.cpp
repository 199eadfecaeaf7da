#include "app/mainwindow.h"
#include "browser/browserview.h"
#include "browser/engineproxyrefresh.h"
#include "localsettings.h"
#include "network/proxychoice.h"
#include "network/proxysetup.h"
#include "pagescript.h"
#include "recordingproxy.h"
#include "settings/networksection.h"
#include "settings/settingsmanager.h"
#include "settings/settingsview.h"
#include "theme/dialogthemecolors.h"
#include "theme/themejson.h"
#include "notifications/secretstore.h"
#include "testapp.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "webenginetestmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <qcorotask.h>

namespace {

// The pages' host: a name that no resolver knows. The engine is told that it is this machine
// (below), so a page can load straight from the test's server without a proxy; with one, the
// proxy is given the name and carries the request to the same server.
const QString pagesHost = QStringLiteral("chat.nimbrel.test");
const QString ownHost = QStringLiteral("own.nimbrel.test");

// The page fetches a second address of its own, as a chat page's scripts do.
const QByteArray chatPage = "<!doctype html><title>Chat</title><p id=ready>chat</p>"
                            "<script>fetch('/api/ping').then(r => r.text()).then(t => document.title = t);"
                            "</script>";

} // namespace

class TestProxy : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    RecordingProxy m_proxy;
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<NimbrelApp> m_app;

    QUrl pageAddress(const QString &path) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(pagesHost).arg(m_server.port()).arg(path));
    }

    ProxyChoice manualProxy(ProxyChoice::Mode mode = ProxyChoice::Mode::http) const
    {
        ProxyChoice choice;
        choice.mode = mode;
        choice.host = QStringLiteral("127.0.0.1");
        choice.port = m_proxy.port();
        return choice;
    }

    void choose(SettingsManager &settings, const ProxyChoice &choice)
    {
        AppSettings record = settings.settings();
        choice.writeTo(record);
        settings.update(record);
    }

    // As the settings dialog's "OK" does while the program runs; the engine has taken it up
    // once its refresh is over, as it is long before a person's next click.
    void chooseWhileRunning(const ProxyChoice &choice)
    {
        QSignalSpy refreshed(&m_app->engineProxyRefresh(), &EngineProxyRefresh::refreshed);
        choose(m_app->settingsManager(), choice);
        QVERIFY(refreshed.wait(10000));
    }

    // The application with `choice` stored before it starts, its own servers at `ownBase`.
    void startApp(const ProxyChoice &choice, const QString &ownBase)
    {
        m_app.reset();
        m_profile = std::make_unique<TestProfile>();
        m_profile->skipStartQuestions();
        m_profile->writeSiteList({{QStringLiteral("Chat"), pageAddress(QStringLiteral("/chat"))}});
        m_profile->openPreferences()->setString(PreferenceKeys::siteIndex, QStringLiteral("Chat"));
        {
            SettingsManager settings(m_profile->folders());
            choose(settings, choice);
        }
        m_proxy.clear();
        m_server.clearRequests();
        m_app = makeTestApp(*m_profile, localServerSettings(ownBase));
        m_app->showMainWindow();
        QVERIFY(waitForStartUp(*m_app));
    }

    QWebEnginePage &shownPage() { return *m_app->mainWindow()->browser().page(); }

    void loadAndWait(const QUrl &address)
    {
        QSignalSpy loaded(&m_app->mainWindow()->browser(), &QWebEngineView::loadFinished);
        m_app->mainWindow()->browser().load(address);
        QVERIFY(loaded.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage().title(), QStringLiteral("pong"), 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_proxy.start());
        m_server.setDefaultResponse(TestHttpServer::json("{}"));
        m_server.setResponse(QStringLiteral("/chat"), TestHttpServer::html(chatPage));
        m_server.setResponse(QStringLiteral("/chat2"), TestHttpServer::html(chatPage));
        m_server.setResponse(QStringLiteral("/api/ping"), {200, "pong", "text/plain", {}, 0, false});
        m_server.setResponse(QStringLiteral("/g/collect"), {204, {}, "text/plain", {}, 0, false});
    }

    void cleanup()
    {
        m_app.reset();
        m_profile.reset();
    }

    // With a manual proxy from the start, the proxy sees the page, the page's own fetch and
    // the program's requests to its servers; the page works through it.
    void manualProxyCarriesPagesAndOwnRequests_data()
    {
        QTest::addColumn<ProxyChoice::Mode>("mode");
        QTest::newRow("http") << ProxyChoice::Mode::http;
        QTest::newRow("socks5") << ProxyChoice::Mode::socks5;
    }

    void manualProxyCarriesPagesAndOwnRequests()
    {
        QFETCH(ProxyChoice::Mode, mode);
        const QString ownBase = QStringLiteral("http://%1:%2").arg(ownHost).arg(m_server.port());
        startApp(manualProxy(mode), ownBase);
        QTRY_COMPARE_WITH_TIMEOUT(shownPage().title(), QStringLiteral("pong"), 10000);
        const QString pageTarget = mode == ProxyChoice::Mode::http
                                       ? pageAddress(QStringLiteral("/chat")).toString()
                                       : QStringLiteral("%1:%2").arg(pagesHost).arg(m_server.port());
        QVERIFY2(m_proxy.targetsContaining(pagesHost).contains(pageTarget),
                 qPrintable(m_proxy.targetsContaining(QString()).join(QLatin1Char(' '))));
        if (mode == ProxyChoice::Mode::http)
            QVERIFY(m_proxy.targetsContaining(pagesHost).contains(
                pageAddress(QStringLiteral("/api/ping")).toString()));
        // The program's own requests at start (the service list, the update check, ...).
        QVERIFY2(!m_proxy.targetsContaining(ownHost).isEmpty(),
                 qPrintable(m_proxy.targetsContaining(QString()).join(QLatin1Char(' '))));
    }

    // "No proxy" sends nothing to a proxy, even with the desktop naming one; and a change of the
    // choice while running reaches the next page loaded, both ways.
    void noProxyAndChangesWhileRunning()
    {
        qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(m_proxy.port()).toLatin1());
        ProxyChoice none;
        none.mode = ProxyChoice::Mode::none;
        startApp(none, m_server.base());
        QTRY_COMPARE_WITH_TIMEOUT(shownPage().title(), QStringLiteral("pong"), 10000);
        QVERIFY(m_server.requestCount(QStringLiteral("/chat")) >= 1);
        QVERIFY2(m_proxy.seen().isEmpty(),
                 qPrintable(m_proxy.targetsContaining(QString()).join(QLatin1Char(' '))));

        chooseWhileRunning(manualProxy());
        loadAndWait(pageAddress(QStringLiteral("/chat2")));
        QVERIFY2(
            m_proxy.targetsContaining(pagesHost).contains(pageAddress(QStringLiteral("/chat2")).toString()),
            qPrintable(m_proxy.targetsContaining(QString()).join(QLatin1Char(' '))));

        chooseWhileRunning(none);
        m_proxy.clear();
        loadAndWait(pageAddress(QStringLiteral("/chat")));
        QVERIFY2(m_proxy.seen().isEmpty(),
                 qPrintable(m_proxy.targetsContaining(QString()).join(QLatin1Char(' '))));
        qunsetenv("http_proxy");
    }

    // A proxy that wants a sign-in gets the user name and the password from the secret store,
    // for the pages as for the program's own requests.
    void pagesSignInWithTheStoredPassword()
    {
        m_proxy.requireSignIn(QStringLiteral("ann"), QStringLiteral("s3cret"));
        ProxyChoice choice = manualProxy();
        choice.user = QStringLiteral("ann");
        startApp(choice, m_server.base());
        QCoro::waitFor(m_app->proxySetup().setPassword(QStringLiteral("s3cret")));
        loadAndWait(pageAddress(QStringLiteral("/chat2")));
        const auto seen = m_proxy.seen();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last().signedInAs, QStringLiteral("ann:s3cret"));
        m_proxy.requireNoSignIn();
    }

    // The settings' Network section: a manual proxy without a host cannot be stored; one with
    // an address is stored on "OK", its password in the secret store and not in the file.
    void networkSectionStoresAUsableChoice()
    {
        startApp(ProxyChoice(), m_server.base());
        SettingsView view(m_app->settingsManager(), m_app->analyticsManager(), dialogColorsFor(ThemeJSON()),
                          {}, nullptr, nullptr, QString(), &m_app->proxySetup());
        view.show();
        NetworkSection &network = *view.network();
        QVERIFY(!network.host()->isVisible());
        // From the desktop's settings down past "No proxy" to "HTTP proxy", as a person picks it.
        QTest::keyClick(network.mode(), Qt::Key_Down);
        QTest::keyClick(network.mode(), Qt::Key_Down);
        QCOMPARE(network.mode()->currentData().toInt(), int(ProxyChoice::Mode::http));
        QVERIFY(network.host()->isVisible());
        QVERIFY(network.problemText()->isVisible());
        QVERIFY(!view.okButton()->isEnabled());

        QTest::keyClicks(network.host(), QStringLiteral("127.0.0.1"));
        network.port()->setValue(m_proxy.port());
        QTest::keyClicks(network.user(), QStringLiteral("ann"));
        QTest::keyClicks(network.password(), QStringLiteral("s3cret"));
        QVERIFY(!network.problemText()->isVisible());
        QVERIFY(view.okButton()->isEnabled());
        QTest::mouseClick(view.okButton(), Qt::LeftButton);

        const ProxyChoice stored = ProxyChoice::fromSettings(m_app->settingsManager().settings());
        QCOMPARE(stored.mode, ProxyChoice::Mode::http);
        QCOMPARE(stored.port, int(m_proxy.port()));
        QCOMPARE(stored.user, QStringLiteral("ann"));
        QTRY_COMPARE(QNetworkProxy::applicationProxy().password(), QStringLiteral("s3cret"));
        QVERIFY(!TestProfile::readFile(m_app->settingsManager().settingsFileURL()).contains("s3cret"));
        // Shown again: the password is not shown back, only said to be kept.
        view.show();
        QVERIFY(network.password()->text().isEmpty());
        QCOMPARE(network.password()->placeholderText(), NetworkSection::tr("Saved"));
    }
};

NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestProxy, [] {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
                                              + " --host-resolver-rules=\"MAP *.nimbrel.test 127.0.0.1\"");
})
#include "tst_proxy.moc"
