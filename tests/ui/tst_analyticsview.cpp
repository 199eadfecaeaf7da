#include "analytics/analyticshiddenview.h"
#include "analytics/analyticsmanager.h"
#include "analytics/analyticsnativecollect.h"
#include "analytics/analyticsurlschemehandler.h"
#include "analytics/analyticspagebridge.h"
#include "analytics/analyticsviewhost.h"
#include "buildconfig.h"
#include "pagescript.h"
#include "platform/httpclient.h"
#include "platform/packageresources.h"
#include "testhttpserver.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>

namespace {

// Every request of the hidden view's profile, as the engine asks for it. Whatever is not on
// this machine is stopped here: no test reaches the internet.
class RequestLog : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (!isLocal(url))
            info.block(true);
        QMutexLocker locker(&m_lock);
        m_urls << url;
    }

    QList<QUrl> leaving() const
    {
        QMutexLocker locker(&m_lock);
        QList<QUrl> out;
        std::copy_if(m_urls.cbegin(), m_urls.cend(), std::back_inserter(out),
                     [](const QUrl &url) { return !isLocal(url); });
        return out;
    }

    int count() const
    {
        QMutexLocker locker(&m_lock);
        return int(m_urls.size());
    }

private:
    static bool isLocal(const QUrl &url)
    {
        return url.scheme() == QString::fromLatin1(AnalyticsURLSchemeHandler::scheme())
               || (url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1"));
    }

    mutable QMutex m_lock;
    QList<QUrl> m_urls;
};

// The whole analytics road of the application with the real page in the hidden view: the
// collector on 127.0.0.1 receives both the page's requests and the direct hits.
class LiveAnalytics
{
public:
    // Builds the road with analytics on or off and starts loading the page.
    bool start(bool enabled)
    {
        if (!collector.start())
            return false;
        collector.setDefaultResponse(TestHttpServer::noContent());
        QObject::connect(&bridge, &AnalyticsPageBridge::pageMessage, &bridge,
                         [this](const QString &type) { seen << type; });
        direct = std::make_unique<AnalyticsNativeCollect>(http, collector.url(QStringLiteral("/g/collect")),
                                                          QStringLiteral("G-TEST000001"));
        manager = std::make_unique<AnalyticsManager>(QStringLiteral("5.6_rel"),
                                                     QStringLiteral(NIMBREL_VERSION), &bridge, direct.get());
        manager->setEnabledDirectly(enabled);
        manager->trackAppStart();

        const QString page = AnalyticsPageBridge::pageText(PackageResources::forRunningApplication(),
                                                           QStringLiteral("G-TEST000001"));
        if (page.isEmpty())
            return false;
        view = std::make_unique<AnalyticsHiddenView>(bridge, page);
        window.resize(200, 200);
        host = new AnalyticsViewHost(*manager, *view, &window);
        // The page is loaded once the loopback server has reported, so this comes first.
        view->webView()->page()->profile()->setUrlRequestInterceptor(&requests);
        window.show();
        return true;
    }

    ~LiveAnalytics()
    {
        if (view && view->webView())
            view->webView()->page()->profile()->setUrlRequestInterceptor(nullptr);
    }

    int seenCount(const char *type) const { return int(seen.count(QString::fromLatin1(type))); }

    QVariant evaluate(const QString &script) { return runPageScript(*view->webView()->page(), script); }

    // Stands in for the tag library, which these tests never load: once the page holds
    // `total` events, each one not yet sent goes to the collector as a beacon, as the library
    // would send it.
    bool sendPageEventsAsBeacons(int total)
    {
        const QString count = QStringLiteral(
            "window.dataLayer.filter(function (e) { return e[0] === 'event'; }).length");
        if (!QTest::qWaitFor([&] { return evaluate(count).toInt() >= total; }, 10000))
            return false;
        evaluate(QStringLiteral(
                     "(function (collect) {"
                     "  var events = window.dataLayer.filter(function (e) { return e[0] === 'event'; });"
                     "  events.slice(window.beaconsSent || 0).forEach(function (e) {"
                     "    navigator.sendBeacon(collect + '?en=' + encodeURIComponent(e[1]));"
                     "  });"
                     "  window.beaconsSent = events.length;"
                     "})('%1');")
                     .arg(collector.url(QStringLiteral("/g/collect")).toString()));
        return true;
    }

    // The event names that reached the collector, by either road, in arrival order.
    QStringList collected() const
    {
        QStringList names;
        for (const auto &request : collector.requestsTo(QStringLiteral("/g/collect")))
            names << QUrlQuery(request.query).queryItemValue(QStringLiteral("en"));
        return names;
    }

    TestHttpServer collector;
    AnalyticsPageBridge bridge;
    QStringList seen; // the type of every message the page posted
    QNetworkAccessManager network;
    HttpClient http{network};
    std::unique_ptr<AnalyticsNativeCollect> direct;
    std::unique_ptr<AnalyticsManager> manager;
    RequestLog requests;
    std::unique_ptr<AnalyticsHiddenView> view;
    QWidget window;
    AnalyticsViewHost *host = nullptr;
};

} // namespace

class TestAnalyticsView : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    HttpClient m_http{m_network};

private slots:
    void realPageFallsBackToDirectHits()
    {
        LiveAnalytics live;
        QVERIFY(live.start(true));
        AnalyticsHiddenView &view = *live.view;
        QCOMPARE(live.host->size(), QSize(1, 1));

        QTRY_VERIFY_WITH_TIMEOUT(live.seen.contains(QStringLiteral("configured")), 30000);
        QVERIFY(live.bridge.isReady());
        QCOMPARE(live.seen.first(), QStringLiteral("ready"));
        QCOMPARE(view.pageAddress().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(view.pageAddress().scheme(),
                 QStringLiteral("http")); // the loopback server, not the fallback scheme

        // The tag library never loads here, so no collection is confirmed.
        QElapsedTimer sinceConfigured;
        sinceConfigured.start();
        QTRY_VERIFY_WITH_TIMEOUT(!live.collected().isEmpty(), 3000);
        QVERIFY(sinceConfigured.elapsed() <= 3000);
        QCOMPARE(live.collected().first(), QStringLiteral("app_start"));
        QVERIFY(live.manager->isNativeFallbackActive());

        // The hidden view goes nowhere else.
        QSignalSpy urls(view.webView(), &QWebEngineView::urlChanged);
        view.webView()->page()->runJavaScript(
            QStringLiteral("location.href = 'http://127.0.0.1:1/elsewhere';"));
        QTest::qWait(500);
        QCOMPARE(view.webView()->url(), view.pageAddress());

        // A second host neither builds a second view nor moves the first.
        QWidget *firstParent = view.webView()->parentWidget();
        AnalyticsViewHost second(*live.manager, view);
        QCOMPARE(view.webView()->parentWidget(), firstParent);
    }

    void nothingLeavesWhileAnalyticsIsOff()
    {
        LiveAnalytics live;
        QVERIFY(live.start(false));
        QTRY_VERIFY_WITH_TIMEOUT(live.seen.contains(QStringLiteral("ready")), 30000);
        QTest::qWait(1000);                 // what the page asks for on its own has been asked for by now
        QVERIFY(live.requests.count() > 0); // the page itself came through the log
        QCOMPARE(live.requests.leaving(), QList<QUrl>());

        live.manager->setEnabled(true); // switched on: configured, the page fetches the library
        QTRY_COMPARE_WITH_TIMEOUT(live.requests.leaving().size(), 1, 10000);
        const QUrl library = live.requests.leaving().first();
        QCOMPARE(library.scheme(), QStringLiteral("https"));
        QCOMPARE(library.host(), QStringLiteral("www.googletagmanager.com"));
        QCOMPARE(library.path(), QStringLiteral("/gtag/js"));
        QCOMPARE(QUrlQuery(library).queryItemValue(QStringLiteral("id")), QStringLiteral("G-TEST000001"));

        // Off and on again configures the page anew, but the library is fetched once a run.
        live.manager->setEnabled(false);
        live.manager->setEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("configured"), 2, 10000);
        QTest::qWait(300);
        QCOMPARE(live.requests.leaving().size(), 1);
    }

    void theReconfiguredPageConfirmsAgain()
    {
        LiveAnalytics live;
        QVERIFY(live.start(true));
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("configured"), 1, 30000);
        QVERIFY(live.sendPageEventsAsBeacons(1)); // app_start, held until the page was configured
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("ga_collect"), 1, 5000);

        live.manager->setEnabled(false);
        live.manager->setEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("configured"), 2, 10000);
        live.manager->trackMenuOpen();
        QVERIFY(live.sendPageEventsAsBeacons(2));
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("ga_collect"), 2, 5000);

        // Confirmed: the manager keeps using the page and sends nothing a second time.
        QTest::qWait(AnalyticsManager::verificationDelayMs + 500);
        QVERIFY(!live.manager->isNativeFallbackActive());
        QCOMPARE(live.collected(), (QStringList{QStringLiteral("app_start"), QStringLiteral("menu_open")}));
    }

    // Switched off as the settings do it: the page is emptied, so nothing of the library stays
    // running; switched on again, it is loaded anew and configured.
    void switchedOffThePageGoesEmpty()
    {
        LiveAnalytics live;
        QVERIFY(live.start(true));
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("configured"), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(live.requests.leaving().size(), 1, 10000); // the library
        QCOMPARE(live.evaluate(QStringLiteral("typeof window.dataLayer")).toString(),
                 QStringLiteral("object"));

        live.manager->setEnabled(false);
        live.view->setAnalyticsOn(false);
        QTRY_COMPARE_WITH_TIMEOUT(live.view->webView()->url(), QUrl(QStringLiteral("about:blank")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(live.evaluate(QStringLiteral("typeof window.dataLayer")).toString(),
                                  QStringLiteral("undefined"), 10000);
        live.manager->trackMenuOpen(); // off: recorded nowhere
        QTest::qWait(300);
        QCOMPARE(live.requests.leaving().size(), 1);

        live.view->setAnalyticsOn(true);
        live.manager->setEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("ready"), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(live.seenCount("configured"), 2, 10000);
        QCOMPARE(live.view->webView()->url(), live.view->pageAddress());
        live.manager->trackMenuOpen();
        QVERIFY(live.sendPageEventsAsBeacons(1)); // the new page holds only what came after
        QTRY_VERIFY_WITH_TIMEOUT(live.collected().contains(QStringLiteral("menu_open")), 5000);
    }

    void privateSchemeServesThePageAtAnyPath()
    {
        QWebEngineProfile profile;
        AnalyticsURLSchemeHandler handler;
        // No meta tag: the answer itself has to say how the text is encoded.
        handler.setHtmlContent(
            QStringLiteral("<html><body><p id=x>grüße from the analytics page</p></body></html>"));
        profile.installUrlSchemeHandler(AnalyticsURLSchemeHandler::scheme(), &handler);
        QWebEnginePage page(&profile);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(QStringLiteral("nimbrel-analytics://127.0.0.1/some/other/path.png")));
        QVERIFY(loaded.wait(30000));
        QVERIFY(loaded.first().first().toBool());
        QString text;
        page.toPlainText([&text](const QString &t) { text = t; });
        QTRY_COMPARE(text, QStringLiteral("grüße from the analytics page"));
        QCOMPARE(handler.activeTaskCount(), 0);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestAnalyticsView)

#include "tst_analyticsview.moc"
