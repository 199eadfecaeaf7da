#include "network/proxychoice.h"
#include "network/proxysetup.h"
#include "network/proxysignin.h"
#include "notifications/secretstore.h"
#include "recordingproxy.h"
#include "settings/appsettings.h"
#include "settings/settingsmanager.h"
#include "testhttpserver.h"
#include "testprofile.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <qcorotask.h>

Q_DECLARE_METATYPE(ProxyChoice::Mode)
Q_DECLARE_METATYPE(std::optional<ProxyChoice::Problem>)

namespace {

using Mode = ProxyChoice::Mode;
using Problem = ProxyChoice::Problem;

ProxyChoice manual(Mode mode, const QString &host, int port, const QString &user = {})
{
    ProxyChoice choice;
    choice.mode = mode;
    choice.host = host;
    choice.port = port;
    choice.user = user;
    return choice;
}

// A name no resolver knows: a request for it reaches the test's server only through a proxy.
QUrl ownAddress(const TestHttpServer &server, const QString &path)
{
    return QUrl(QStringLiteral("http://own.nimbrel.test:%1%2").arg(server.port()).arg(path));
}

struct Fetched
{
    QNetworkReply::NetworkError error;
    QByteArray body;
};

Fetched fetch(QNetworkAccessManager &network, const QUrl &url)
{
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return {QNetworkReply::TimeoutError, {}};
    return {reply->error(), reply->readAll()};
}

// A request's road through a proxy of the test's own: the server it is for, the proxy, and
// the application's proxy setup on a fresh profile, with the network manager it answers for.
struct ProxiedRoad
{
    TestHttpServer server;
    RecordingProxy proxy;
    TestProfile profile;
    SettingsManager settings{profile.folders()};
    SecretStore secrets{QStringLiteral("Nimbrel"), SecretStore::Backend::memoryOnly};
    std::unique_ptr<ProxySetup> setup;
    QNetworkAccessManager network;

    // The server answers `path` with `json`. With `desktopNamesProxy`, the desktop's settings
    // (http_proxy) name the proxy before the setup first reads them.
    bool start(const QString &path, const QByteArray &json, bool desktopNamesProxy = false)
    {
        if (!server.start() || !proxy.start())
            return false;
        server.setResponse(path, TestHttpServer::json(json));
        if (desktopNamesProxy)
            qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toLatin1());
        setup = std::make_unique<ProxySetup>(settings, secrets);
        setup->answerSignIns(network);
        return true;
    }

    // The user's choice, saved with the rest of the settings.
    void choose(const ProxyChoice &choice)
    {
        AppSettings record = settings.settings();
        choice.writeTo(record);
        settings.update(record);
    }

    QUrl ownAddress(const QString &path) const { return ::ownAddress(server, path); }
    Fetched fetch(const QUrl &url) { return ::fetch(network, url); }
};

} // namespace

class TestNetwork : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        ProxySetup::applyProcessWide(QNetworkProxy(QNetworkProxy::DefaultProxy));
        qunsetenv("http_proxy");
    }

    void manualAddressProblems_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<std::optional<Problem>>("problem");
        const std::optional<Problem> fine;
        QTest::newRow("http name") << Mode::http << QStringLiteral("proxy.example.com") << 8080 << fine;
        QTest::newRow("socks5 address") << Mode::socks5 << QStringLiteral("10.0.0.1") << 1080 << fine;
        QTest::newRow("ipv6 in brackets") << Mode::http << QStringLiteral("[2001:db8::1]") << 3128 << fine;
        QTest::newRow("ipv6 bare") << Mode::http << QStringLiteral("2001:db8::1") << 3128 << fine;
        QTest::newRow("spaces around") << Mode::http << QStringLiteral("  proxy.example.com ") << 1 << fine;
        QTest::newRow("highest port") << Mode::http << QStringLiteral("proxy") << 65535 << fine;
        QTest::newRow("empty host") << Mode::http << QStringLiteral("") << 8080
                                    << std::optional(Problem::emptyHost);
        QTest::newRow("blank host") << Mode::socks5 << QStringLiteral("   ") << 8080
                                    << std::optional(Problem::emptyHost);
        QTest::newRow("scheme in host")
            << Mode::http << QStringLiteral("http://proxy") << 8080 << std::optional(Problem::invalidHost);
        QTest::newRow("port in host")
            << Mode::http << QStringLiteral("proxy:8080") << 8080 << std::optional(Problem::invalidHost);
        QTest::newRow("space inside")
            << Mode::http << QStringLiteral("my proxy") << 8080 << std::optional(Problem::invalidHost);
        QTest::newRow("port zero") << Mode::http << QStringLiteral("proxy") << 0
                                   << std::optional(Problem::portOutOfRange);
        QTest::newRow("port too high")
            << Mode::socks5 << QStringLiteral("proxy") << 65536 << std::optional(Problem::portOutOfRange);
        QTest::newRow("negative port")
            << Mode::http << QStringLiteral("proxy") << -1 << std::optional(Problem::portOutOfRange);
        // Only a manual proxy has an address to be wrong.
        QTest::newRow("system ignores address") << Mode::system << QStringLiteral("") << 0 << fine;
        QTest::newRow("none ignores address") << Mode::none << QStringLiteral("http://x") << 99999 << fine;
    }

    void manualAddressProblems()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(std::optional<Problem>, problem);
        const ProxyChoice choice = manual(mode, host, port);
        QCOMPARE(choice.problem(), problem);
        // A choice with a problem stands for no proxy Qt could use; the others do.
        QCOMPARE(choice.networkProxy().has_value(), !problem.has_value());
    }

    void choiceSurvivesTheSettingsFile_data()
    {
        QTest::addColumn<ProxyChoice>("choice");
        QTest::newRow("system") << ProxyChoice();
        QTest::newRow("none") << manual(Mode::none, {}, 0);
        QTest::newRow("http with user")
            << manual(Mode::http, QStringLiteral("proxy.example.com"), 3128, QStringLiteral("ann"));
        QTest::newRow("socks5") << manual(Mode::socks5, QStringLiteral("10.1.2.3"), 1080);
    }

    void choiceSurvivesTheSettingsFile()
    {
        QFETCH(ProxyChoice, choice);
        AppSettings settings;
        choice.writeTo(settings);
        const std::optional<AppSettings> read = AppSettings::decode(settings.encode());
        QVERIFY(read);
        QCOMPARE(ProxyChoice::fromSettings(*read), choice);
        // The desktop's settings write nothing: a file from before the choice existed is the same.
        QCOMPARE(settings == AppSettings(), choice.mode == Mode::system);
    }

    void storedProxyReadLeniently()
    {
        AppSettings settings;
        settings.ProxyMode = QStringLiteral("Carrier pigeon");
        settings.ProxyHost = QStringLiteral("proxy");
        QCOMPARE(ProxyChoice::fromSettings(settings).mode, Mode::system);
        settings.ProxyMode = QStringLiteral("HTTP");
        settings.ProxyPort = QStringLiteral("eighty");
        const ProxyChoice choice = ProxyChoice::fromSettings(settings);
        QCOMPARE(choice.mode, Mode::http);
        QCOMPARE(choice.problem(), std::optional(Problem::portOutOfRange));
        // A manual mode's members go when the user goes back to another mode.
        ProxyChoice none;
        none.mode = Mode::none;
        none.writeTo(settings);
        QCOMPARE(settings.ProxyMode, std::optional(QStringLiteral("None")));
        QVERIFY(!settings.ProxyHost && !settings.ProxyPort && !settings.ProxyUser);
    }

    void credentialsForHttpOnlyAndNeverInQtsProxy()
    {
        const QString password = QStringLiteral("s3cret");
        const ProxyChoice httpChoice = manual(Mode::http, QStringLiteral("[::1]"), 3128,
                                              QStringLiteral("ann"));
        const QNetworkProxy http = *httpChoice.networkProxy();
        QCOMPARE(http.type(), QNetworkProxy::HttpProxy);
        QCOMPARE(http.hostName(), QStringLiteral("::1"));
        QCOMPARE(http.port(), quint16(3128));
        // The engine would answer the proxy with these by itself, again after each refusal.
        QVERIFY(http.user().isEmpty() && http.password().isEmpty());
        QCOMPARE(httpChoice.credentials(password),
                 std::optional(ProxySignIn::Credentials{QStringLiteral("ann"), password}));
        QCOMPARE(manual(Mode::http, QStringLiteral("proxy"), 3128).credentials(password), std::nullopt);
        // The engine cannot sign in to a SOCKS5 proxy: neither half of the traffic tries.
        const ProxyChoice socks = manual(Mode::socks5, QStringLiteral("proxy"), 1080, QStringLiteral("ann"));
        QCOMPARE(socks.networkProxy()->type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(socks.credentials(password), std::nullopt);
        QCOMPARE(ProxyChoice().networkProxy()->type(), QNetworkProxy::DefaultProxy);
        QCOMPARE(manual(Mode::none, {}, 0).networkProxy()->type(), QNetworkProxy::NoProxy);
    }

    void signInAnsweredOnceForTheProxyInForce()
    {
        ProxySignIn signIn;
        const ProxySignIn::Credentials given{QStringLiteral("ann"), QStringLiteral("s3cret")};
        const QString page = QStringLiteral("profile-1 https://chat.example/");
        const QString otherProfile = QStringLiteral("profile-2 https://chat.example/");
        signIn.setProxy(QStringLiteral("proxy.example.com"), given);
        QCOMPARE(signIn.answer(QStringLiteral("PROXY.example.com"), page), std::optional(given));
        // Each profile signs in on its own.
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"), otherProfile), std::optional(given));
        // Another proxy (the desktop's, a page's own) never learns them.
        QCOMPARE(signIn.answer(QStringLiteral("elsewhere.example"), QStringLiteral("x https://a.example/")),
                 std::nullopt);
        QVERIFY(!signIn.refused());

        // Asked again by the same asker at once: the proxy refused them. Offered on, they would
        // be tried by every request until the proxy locks the account: no one gets them again.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("proxy.example.com refused")));
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"), page), std::nullopt);
        QVERIFY(signIn.refused());
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"),
                               QStringLiteral("profile-3 https://b.example/")),
                 std::nullopt);
        // The same choice applied again (another setting changed) changes nothing.
        signIn.setProxy(QStringLiteral("proxy.example.com"), given);
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"), otherProfile), std::nullopt);

        // New credentials are tried once more everywhere.
        const ProxySignIn::Credentials changed{QStringLiteral("ann"), QStringLiteral("n3w")};
        signIn.setProxy(QStringLiteral("proxy.example.com"), changed);
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"), page), std::optional(changed));
        // Without credentials (no user name, SOCKS5, no manual proxy) there is nothing to give.
        signIn.setProxy(QStringLiteral("proxy.example.com"), std::nullopt);
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"), otherProfile), std::nullopt);
        signIn.setProxy(QString(), std::nullopt);
        QCOMPARE(signIn.answer(QString(), otherProfile), std::nullopt);
    }

    // A proxy asks anew after a while (its sign-in has run out): long after its answer, the
    // same asker asking again is answered again, not taken for a refusal.
    void signInAnsweredAgainLongAfter()
    {
        ProxySignIn signIn(std::chrono::milliseconds(100));
        const ProxySignIn::Credentials given{QStringLiteral("ann"), QStringLiteral("s3cret")};
        const QString page = QStringLiteral("profile-1 https://chat.example/");
        signIn.setProxy(QStringLiteral("proxy.example.com"), given);
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"), page), std::optional(given));
        QTest::qWait(150);
        QCOMPARE(signIn.answer(QStringLiteral("proxy.example.com"), page), std::optional(given));
        QVERIFY(!signIn.refused());
    }

    // The application's own requests (one network manager, no proxy of its own) follow the
    // choice as soon as the settings change, HTTP and SOCKS5, and sign in with the password
    // from the secret store.
    void ownRequestsFollowTheChoice()
    {
        ProxiedRoad road;
        QVERIFY(road.start(QStringLiteral("/sites.json"), "[]"));
        RecordingProxy &proxy = road.proxy;
        const QUrl address = road.ownAddress(QStringLiteral("/sites.json"));

        road.choose(manual(Mode::http, QStringLiteral("127.0.0.1"), proxy.port()));
        Fetched got = road.fetch(address);
        QCOMPARE(got.error, QNetworkReply::NoError);
        QCOMPARE(got.body, QByteArray("[]"));
        QCOMPARE(proxy.targetsContaining(QStringLiteral("own.nimbrel.test")),
                 QStringList{address.toString()});

        // A proxy that wants a sign-in gets the user name and the stored password.
        proxy.clear();
        proxy.requireSignIn(QStringLiteral("ann"), QStringLiteral("s3cret"));
        road.choose(manual(Mode::http, QStringLiteral("127.0.0.1"), proxy.port(), QStringLiteral("ann")));
        QCoro::waitFor(road.setup->setPassword(QStringLiteral("s3cret")));
        QCOMPARE(QCoro::waitFor(road.secrets.read(ProxySetting::passwordKey)),
                 std::optional(QStringLiteral("s3cret")));
        got = road.fetch(road.ownAddress(QStringLiteral("/sites.json?signed")));
        QCOMPARE(got.error, QNetworkReply::NoError);
        QCOMPARE(proxy.seen().last().signedInAs, QStringLiteral("ann:s3cret"));

        // The proxy's password changed: the stored one is refused once, and the request fails
        // instead of asking on.
        proxy.clear();
        proxy.requireSignIn(QStringLiteral("ann"), QStringLiteral("n3w"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("refused the user name and password")));
        got = road.fetch(road.ownAddress(QStringLiteral("/sites.json?refused")));
        QCOMPARE(got.error, QNetworkReply::ProxyAuthenticationRequiredError);
        QCOMPARE(proxy.refusedSignIns().count(QStringLiteral("ann:s3cret")), 1);
        // Once the user gives the new one, it is offered.
        QCoro::waitFor(road.setup->setPassword(QStringLiteral("n3w")));
        got = road.fetch(road.ownAddress(QStringLiteral("/sites.json?changed")));
        QCOMPARE(got.error, QNetworkReply::NoError);
        QCOMPARE(proxy.seen().last().signedInAs, QStringLiteral("ann:n3w"));
        // A new setup (the next start) finds the password in the store. Qt's proxy, which the
        // web engine reads, never has it.
        ProxySetup::applyProcessWide(QNetworkProxy(QNetworkProxy::NoProxy));
        ProxySignIn::process().setProxy(QString(), std::nullopt);
        ProxySetup nextStart(road.settings, road.secrets);
        QTRY_COMPARE(ProxySignIn::process().credentials(),
                     std::optional(ProxySignIn::Credentials{QStringLiteral("ann"), QStringLiteral("n3w")}));
        QCOMPARE(QNetworkProxy::applicationProxy().hostName(), QStringLiteral("127.0.0.1"));
        QVERIFY(QNetworkProxy::applicationProxy().user().isEmpty());
        QVERIFY(QNetworkProxy::applicationProxy().password().isEmpty());
    }

    void ownRequestsThroughSocks5()
    {
        ProxiedRoad road;
        QVERIFY(road.start(QStringLiteral("/version"), "{}"));
        road.choose(manual(Mode::socks5, QStringLiteral("127.0.0.1"), road.proxy.port()));
        const Fetched got = road.fetch(road.ownAddress(QStringLiteral("/version")));
        QCOMPARE(got.error, QNetworkReply::NoError);
        QCOMPARE(got.body, QByteArray("{}"));
        const QList<RecordingProxy::Seen> &seen = road.proxy.seen();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().kind, RecordingProxy::Seen::Kind::socks5);
        // The proxy resolves the name: nothing on this side looked it up.
        QCOMPARE(seen.first().target, QStringLiteral("own.nimbrel.test:%1").arg(road.server.port()));
    }

    // "No proxy" holds even where the desktop names one; the desktop's settings are the default.
    void noProxyOverridesTheDesktop()
    {
        ProxiedRoad road;
        QVERIFY(road.start(QStringLiteral("/sites.json"), "[]", true));
        const QUrl address = road.ownAddress(QStringLiteral("/sites.json"));
        QCOMPARE(road.fetch(address).error, QNetworkReply::NoError);
        QCOMPARE(road.proxy.targetsContaining(QStringLiteral("own.nimbrel.test")).size(), 1);

        road.choose(manual(Mode::none, {}, 0));
        // Asked here rather than sent: a direct request for that name would go to the resolver.
        const QList<QNetworkProxy> used = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address));
        QCOMPARE(used.size(), 1);
        QCOMPARE(used.first().type(), QNetworkProxy::NoProxy);
        road.proxy.clear();
        QCOMPARE(road.fetch(road.server.url(QStringLiteral("/sites.json"))).error, QNetworkReply::NoError);
        QVERIFY(road.proxy.seen().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
