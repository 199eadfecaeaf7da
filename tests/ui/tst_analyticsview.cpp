#include "analytics/analyticshiddenview.h"
#include "analytics/analyticsmanager.h"
#include "analytics/analyticsnativecollect.h"
#include "analytics/analyticsurlschemehandler.h"
#include "analytics/analyticswebview.h"
#include "analytics/analyticswebviewrepresentable.h"
#include "platform/httpclient.h"
#include "platform/packageresources.h"
#include "testhttpserver.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineView>

class TestAnalyticsView : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    HttpClient m_http{m_network};

private slots:
    void realPageFallsBackToDirectHits()
    {
        TestHttpServer collector;
        QVERIFY(collector.start());
        collector.setDefaultResponse({204, {}, "text/plain", {}, 0, false});

        AnalyticsWebView bridge;
        QStringList seen;
        connect(&bridge, &AnalyticsWebView::pageMessage, this, [&seen](const QString &type) { seen << type; });
        AnalyticsNativeCollect direct(m_http, collector.url(QStringLiteral("/g/collect")), QStringLiteral("G-TEST000001"));
        AnalyticsManager manager(QStringLiteral("5.6_rel"), QStringLiteral("0.75.3"), &bridge, &direct);
        manager.setEnabledDirectly(true);
        manager.trackAppStart();

        const QString page = AnalyticsWebView::pageText(PackageResources::forRunningApplication(), QStringLiteral("G-TEST000001"));
        QVERIFY(!page.isEmpty());
        AnalyticsHiddenView view(bridge, page);
        QWidget window;
        window.resize(200, 200);
        auto *host = new AnalyticsWebViewRepresentable(manager, view, &window);
        window.show();
        QCOMPARE(host->size(), QSize(1, 1));

        QTRY_VERIFY_WITH_TIMEOUT(seen.contains(QStringLiteral("configured")), 30000);
        QVERIFY(bridge.isReady());
        QCOMPARE(seen.first(), QStringLiteral("ready"));
        QCOMPARE(view.pageAddress().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(view.pageAddress().scheme(), QStringLiteral("http")); // the loopback server, not the fallback scheme

        // Offline the analytics library never loads, so no collection is confirmed.
        QElapsedTimer sinceConfigured;
        sinceConfigured.start();
        QTRY_VERIFY_WITH_TIMEOUT(!collector.requests().isEmpty(), 3000);
        QVERIFY(sinceConfigured.elapsed() <= 3000);
        QCOMPARE(QUrlQuery(collector.requests().first().query).queryItemValue(QStringLiteral("en")), QStringLiteral("app_start"));
        QVERIFY(manager.isNativeFallbackActive());

        // The hidden view goes nowhere else.
        QSignalSpy urls(view.webView(), &QWebEngineView::urlChanged);
        view.webView()->page()->runJavaScript(QStringLiteral("location.href = 'http://127.0.0.1:1/elsewhere';"));
        QTest::qWait(500);
        QCOMPARE(view.webView()->url(), view.pageAddress());

        // A second host neither builds a second view nor moves the first.
        QWidget *firstParent = view.webView()->parentWidget();
        AnalyticsWebViewRepresentable second(manager, view);
        QCOMPARE(view.webView()->parentWidget(), firstParent);
    }

    void privateSchemeServesThePageAtAnyPath()
    {
        QWebEngineProfile profile;
        AnalyticsURLSchemeHandler handler;
        handler.setHtmlContent(QStringLiteral("<html><body><p id=x>analytics page</p></body></html>"));
        profile.installUrlSchemeHandler(AnalyticsURLSchemeHandler::scheme(), &handler);
        QWebEnginePage page(&profile);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(QStringLiteral("nimbrel-analytics://127.0.0.1/some/other/path.png")));
        QVERIFY(loaded.wait(30000));
        QVERIFY(loaded.first().first().toBool());
        QString text;
        page.toPlainText([&text](const QString &t) { text = t; });
        QTRY_COMPARE(text, QStringLiteral("analytics page"));
        QCOMPARE(handler.activeTaskCount(), 0);
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestAnalyticsView)

#include "tst_analyticsview.moc"
