#include "accounts/accountcommands.h"
#include "accounts/accountprofiles.h"
#include "accounts/serviceaccounts.h"
#include "app/mainwindow.h"
#include "app/toolbarview.h"
#include "browser/keptpageset.h"
#include "browser/loadfailure.h"
#include "browser/loadfailurenotice.h"
#include "browser/webviewcoordinator.h"
#include "browser/browserview.h"
#include "browser/engineproxyrefresh.h"
#include "localsettings.h"
#include "network/proxychoice.h"
#include "network/proxysetup.h"
#include "network/proxysignin.h"
#include "pagescript.h"
#include "recordingproxy.h"
#include "services/siteselectorview.h"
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

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineProfile>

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

    QString seenByProxy() const { return m_proxy.targetsContaining(QString()).join(QLatin1Char(' ')); }

    // Names the recording proxy as the desktop's proxy until the returned guard goes.
    auto desktopProxyIsTheRecordingOne()
    {
        qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(m_proxy.port()).toLatin1());
        return qScopeGuard([] { qunsetenv("http_proxy"); });
    }

    // Adds an account of Chat as the selector's menu does; its page is shown and has loaded
    // (its fetch answered) when this returns the account's id.
    QString addAccount(const QString &name)
    {
        const auto account = m_app->mainWindow()->accounts().add(QStringLiteral("Chat"), name);
        if (!account)
            return {};
        KeptPageSet &pages = m_app->mainWindow()->browser().keptPages();
        const QString key = AccountRules::pageKey(account->id);
        if (!QTest::qWaitFor(
                [&] { return pages.existingPage(key) && &shownPage() == pages.existingPage(key); }, 20000)
            || !QTest::qWaitFor([&] { return shownPage().title() == QStringLiteral("pong"); }, 20000))
            return {};
        return account->id;
    }

    void showAccount(const QString &accountId)
    {
        SiteSelectorView &selector = *m_app->mainWindow()->toolbar().selector();
        const QList<SelectorEntry> entries = selector.entries();
        for (int index = 0; index < entries.size(); ++index) {
            if (entries.at(index).accountId == accountId)
                selector.showEntryAt(index);
        }
    }

    // Reloads the page shown and waits for it and its fetch.
    void reloadShown()
    {
        QSignalSpy loaded(&shownPage(), &QWebEnginePage::loadFinished);
        shownPage().triggerAction(QWebEnginePage::Reload);
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.first().first().toBool());
        QTRY_COMPARE_WITH_TIMEOUT(shownPage().title(), QStringLiteral("pong"), 10000);
    }

    // A port on this machine where nothing listens.
    static quint16 closedPort()
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 port = server.serverPort();
        server.close();
        return port;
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

    // Each further account's page is on a profile of its own, which the proxy holds for as it
    // does for the service's own page: a profile made before a change follows the change, one
    // made after it goes through the proxy from its first request, and "No proxy" keeps a new
    // profile off the desktop's proxy from its first request too.
    void accountsPagesFollowTheProxy()
    {
        const auto restore = desktopProxyIsTheRecordingOne();
        ProxyChoice none;
        none.mode = ProxyChoice::Mode::none;
        startApp(none, m_server.base());
        QTRY_COMPARE_WITH_TIMEOUT(shownPage().title(), QStringLiteral("pong"), 10000);
        AccountProfiles &profiles = m_app->accountProfiles();

        const QString work = addAccount(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        QWebEngineProfile *workProfile = profiles.existingProfile(work);
        QVERIFY(workProfile && workProfile != profiles.existingProfile(QString()));
        QCOMPARE(shownPage().profile(), workProfile);
        QVERIFY2(m_proxy.seen().isEmpty(), qPrintable(seenByProxy()));

        chooseWhileRunning(manualProxy());
        m_proxy.clear();
        reloadShown();
        QCOMPARE(shownPage().profile(), workProfile);
        QVERIFY2(
            m_proxy.targetsContaining(pagesHost).contains(pageAddress(QStringLiteral("/chat")).toString()),
            qPrintable(seenByProxy()));
        QVERIFY2(m_proxy.targetsContaining(pagesHost).contains(
                     pageAddress(QStringLiteral("/api/ping")).toString()),
                 qPrintable(seenByProxy()));

        // Made now, after the change: its first request goes through the proxy already, and
        // every request of its page that reached the server came through it.
        m_proxy.clear();
        m_server.clearRequests();
        const QString home = addAccount(QStringLiteral("Home"));
        QVERIFY(!home.isEmpty());
        QCOMPARE(shownPage().profile(), profiles.existingProfile(home));
        const QString chat = pageAddress(QStringLiteral("/chat")).toString();
        const QString ping = pageAddress(QStringLiteral("/api/ping")).toString();
        QVERIFY2(m_proxy.targetsContaining(pagesHost).value(0) == chat, qPrintable(seenByProxy()));
        QCOMPARE(m_server.requestCount(QStringLiteral("/chat")),
                 m_proxy.targetsContaining(pagesHost).count(chat));
        QCOMPARE(m_server.requestCount(QStringLiteral("/api/ping")),
                 m_proxy.targetsContaining(pagesHost).count(ping));

        chooseWhileRunning(none);
        m_proxy.clear();
        reloadShown();
        showAccount(work);
        QTRY_COMPARE(shownPage().profile(), workProfile);
        reloadShown();
        QVERIFY2(m_proxy.seen().isEmpty(), qPrintable(seenByProxy()));

        // Removed while the engine is being told of a change: the profile goes with no page
        // left on it, and its storage with it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still not deleted")));
        QSignalSpy removed(&m_app->mainWindow()->accounts(), &AccountCommands::removed);
        choose(m_app->settingsManager(), manualProxy());
        QVERIFY(m_app->mainWindow()->accounts().remove(home));
        QVERIFY(removed.wait(10000));
        QCOMPARE(removed.first().at(1).toBool(), true);
        QVERIFY(!profiles.existingProfile(home));
    }

    // A proxy that is down, that drops the connection, that turns the sign-in down or that
    // never answers: the page's failure shows in good time, and nothing goes around the proxy.
    void aBrokenProxyShowsThePagesFailure_data()
    {
        QTest::addColumn<ProxyChoice::Mode>("mode");
        QTest::addColumn<bool>("down");
        QTest::addColumn<RecordingProxy::Behaviour>("behaviour");
        QTest::addColumn<bool>("wantsSignIn");
        QTest::addColumn<QString>("reason");
        const auto http = ProxyChoice::Mode::http;
        const auto socks5 = ProxyChoice::Mode::socks5;
        const auto carry = RecordingProxy::Behaviour::carry;
        const auto closes = RecordingProxy::Behaviour::closeAtOnce;
        const auto silent = RecordingProxy::Behaviour::silent;
        // The engine's network errors, as the notice words them.
        const QString proxyDown = LoadFailure::reason(-130);
        const QString notPassedOn = LoadFailure::reason(-120);
        const QString noAnswer = LoadFailure::noAnswerReason(std::chrono::seconds(3));
        QTest::newRow("HTTP, down") << http << true << carry << false << proxyDown;
        QTest::newRow("SOCKS5, down") << socks5 << true << carry << false << proxyDown;
        // Over HTTP the engine cannot tell the proxy's silence from the server's.
        QTest::newRow("HTTP, closes the connection")
            << http << false << closes << false << LoadFailure::reason(-324);
        QTest::newRow("SOCKS5, closes the connection") << socks5 << false << closes << false << notPassedOn;
        QTest::newRow("HTTP, turns the password down")
            << http << false << carry << true << LoadFailure::reason(-375);
        QTest::newRow("SOCKS5, wants a sign-in") << socks5 << false << carry << true << notPassedOn;
        QTest::newRow("HTTP, never answers") << http << false << silent << false << noAnswer;
        QTest::newRow("SOCKS5, never answers") << socks5 << false << silent << false << noAnswer;
    }

    void aBrokenProxyShowsThePagesFailure()
    {
        QFETCH(ProxyChoice::Mode, mode);
        QFETCH(bool, down);
        QFETCH(RecordingProxy::Behaviour, behaviour);
        QFETCH(bool, wantsSignIn);
        QFETCH(QString, reason);
        const auto restore = qScopeGuard([this] {
            m_proxy.setBehaviour(RecordingProxy::Behaviour::carry);
            m_proxy.requireNoSignIn();
        });
        // Started with a proxy that works; then it breaks, or the choice names one that is down.
        startApp(manualProxy(mode), m_server.base());
        QTRY_COMPARE_WITH_TIMEOUT(shownPage().title(), QStringLiteral("pong"), 10000);
        m_app->mainWindow()->browser().coordinator().setLoadTimeout(std::chrono::seconds(3));
        m_proxy.setBehaviour(behaviour);
        if (wantsSignIn)
            m_proxy.requireSignIn(QStringLiteral("ann"), QStringLiteral("s3cret"));
        ProxyChoice choice = manualProxy(mode);
        if (down)
            choice.port = closedPort();
        if (mode == ProxyChoice::Mode::http && wantsSignIn)
            choice.user = QStringLiteral("ann");
        if (choice != manualProxy(mode))
            chooseWhileRunning(choice);
        if (!choice.user.isEmpty())
            QCoro::waitFor(m_app->proxySetup().setPassword(QStringLiteral("wrong")));

        m_server.clearRequests();
        m_proxy.clear();
        m_app->mainWindow()->browser().load(pageAddress(QStringLiteral("/chat2")));
        const LoadFailureNotice &notice = m_app->mainWindow()->browser().failureNotice();
        QTRY_VERIFY_WITH_TIMEOUT(notice.isVisible(), 15000);
        QCOMPARE(notice.address(), pageAddress(QStringLiteral("/chat2")));
        QCOMPARE(notice.reason(), reason);
        QCOMPARE(m_server.requestCount(QStringLiteral("/chat2")), 0);
        if (!down)
            QVERIFY(m_proxy.connections() >= 1);
        // A refused password reaches the proxy no more than twice (the engine's own answer went
        // out 62 times for this one page), not again and again until the proxy locks the account.
        QVERIFY2(m_proxy.refusedSignIns().count(QStringLiteral("ann:wrong")) <= 2,
                 qPrintable(m_proxy.refusedSignIns().join(QLatin1Char(' '))));
    }

    // A proxy that wants a sign-in gets the user name and the password from the secret store,
    // for the pages as for the program's own requests. The password is in no line of the log
    // and, once the program has ended, in no file that it or the engine wrote.
    void pagesSignInWithTheStoredPassword()
    {
        static QStringList logged;
        static QtMessageHandler testOutput = nullptr;
        logged.clear();
        testOutput = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                logged.append(message);
                testOutput(type, context, message);
            });
        const auto restoreLog = qScopeGuard([] { qInstallMessageHandler(testOutput); });

        m_proxy.requireSignIn(QStringLiteral("ann"), QStringLiteral("s3cret"));
        const auto restore = qScopeGuard([this] { m_proxy.requireNoSignIn(); });
        ProxyChoice choice = manualProxy();
        choice.user = QStringLiteral("ann");
        startApp(choice, m_server.base());
        QCoro::waitFor(m_app->proxySetup().setPassword(QStringLiteral("s3cret")));
        loadAndWait(pageAddress(QStringLiteral("/chat2")));
        const auto seen = m_proxy.seen();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last().signedInAs, QStringLiteral("ann:s3cret"));
        // An account's profile signs in on its own, with the same answer.
        QVERIFY(!addAccount(QStringLiteral("Work")).isEmpty());
        QCOMPARE(m_proxy.seen().last().signedInAs, QStringLiteral("ann:s3cret"));
        QVERIFY2(m_proxy.refusedSignIns().count(QStringLiteral("ann:s3cret")) == 0,
                 qPrintable(m_proxy.refusedSignIns().join(QLatin1Char(' '))));

        const QStringList folders{m_profile->root(),
                                  m_app->accountProfiles().profiles().first()->persistentStoragePath(),
                                  m_app->accountProfiles().profiles().first()->cachePath()};
        m_app.reset();
        const QList<QByteArray> forms{"s3cret", QByteArray(reinterpret_cast<const char *>(u"s3cret"), 12),
                                      QByteArray("ann:s3cret").toBase64()};
        int files = 0;
        for (const QString &folder : folders) {
            QDirIterator all(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (all.hasNext()) {
                QFile file(all.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                ++files;
                const QByteArray content = file.readAll();
                for (const QByteArray &form : forms)
                    QVERIFY2(!content.contains(form), qPrintable(file.fileName()));
            }
        }
        QVERIFY(files > 0);
        for (const QString &line : std::as_const(logged))
            QVERIFY2(!line.contains(QStringLiteral("s3cret")), qPrintable(line));
    }

    // The settings' Network section: a manual proxy without a host cannot be stored; one with
    // an address is stored on "OK", its password in the secret store and not in the file.
    void networkSectionStoresAUsableChoice()
    {
        startApp(ProxyChoice(), m_server.base());
        // Larger text, as a person may choose it: the dialog is higher than the screen.
        const QFont standard = QApplication::font();
        const auto restoreFont = qScopeGuard([standard] { QApplication::setFont(standard); });
        QFont larger = standard;
        larger.setPointSizeF(standard.pointSizeF() * 1.5);
        QApplication::setFont(larger);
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

        // Its groups scroll, and no field of the section is squeezed until it cannot be read.
        for (QWidget *field : {static_cast<QWidget *>(network.host()), static_cast<QWidget *>(network.user()),
                               static_cast<QWidget *>(network.password())})
            QTRY_VERIFY2(field->height() >= field->sizeHint().height(), qPrintable(field->objectName()));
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
        QTRY_VERIFY(ProxySignIn::process().credentials()
                    && ProxySignIn::process().credentials()->password == QStringLiteral("s3cret"));
        QVERIFY(QNetworkProxy::applicationProxy().password().isEmpty());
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
