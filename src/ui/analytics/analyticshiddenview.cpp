#include "analytics/analyticshiddenview.h"

#include "analytics/analyticslocalhttpserver.h"
#include "analytics/analyticsurlschemehandler.h"
#include "analytics/analyticspagebridge.h"
#include "browser/browserpage.h"
#include "browser/scriptmessagechannel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Refuses every navigation but the one to the analytics page itself.
class AnalyticsHiddenView::Page : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
        // Its collection requests go through the manual proxy like every page's.
        BrowserPage::answerProxySignIns(this);
    }

    QUrl allowed;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return !allowed.isEmpty() && url == allowed;
    }
};

AnalyticsHiddenView::AnalyticsHiddenView(AnalyticsPageBridge &bridge, QString pageText, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_pageText(std::move(pageText))
{}

AnalyticsHiddenView::~AnalyticsHiddenView()
{
    m_bridge.setScriptRunner({});
    // The page goes before its profile.
    delete m_view;
    delete m_page;
}

void AnalyticsHiddenView::attach(QWidget *host)
{
    if (m_view || !host)
        return;
    m_profile = std::make_unique<QWebEngineProfile>(); // off the record: nothing survives the run
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_schemeHandler = std::make_unique<AnalyticsURLSchemeHandler>();
    m_profile->installUrlSchemeHandler(AnalyticsURLSchemeHandler::scheme(), m_schemeHandler.get());
    emit profileMade(m_profile.get());

    m_page = new Page(m_profile.get(), nullptr);
    m_channel = new ScriptMessageChannel(m_page, QStringLiteral("analyticsBridge"), false, QString(), m_page);
    connect(m_channel, &ScriptMessageChannel::messageReceived, this,
            [this](const QJsonValue &body, const QString &) { m_bridge.handleMessage(body); });

    m_view = new QWebEngineView(host);
    m_view->setPage(m_page);
    m_view->setGeometry(0, 0, 1, 1);
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_page->setBackgroundColor(Qt::transparent);
    m_view->hide();

    QPointer<QWebEnginePage> page(m_page);
    m_bridge.setScriptRunner([page](const QString &script) {
        if (page)
            page->runJavaScript(script, QWebEngineScript::MainWorld);
    });

    // The package has no page: nothing is loaded and the page never becomes ready.
    if (m_pageText.isEmpty())
        return;
    m_schemeHandler->setHtmlContent(m_pageText);
    m_server = std::make_unique<AnalyticsLocalHTTPServer>();
    QPointer<AnalyticsHiddenView> self(this);
    m_server->startServer(m_pageText, [self](const AnalyticsLocalHTTPServer::Outcome &outcome) {
        // Reported on the server's thread; the load happens on the main thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, outcome] {
            if (!self)
                return;
            self->load(outcome.address.value_or(
                QUrl(QStringLiteral("nimbrel-analytics://127.0.0.1/analytics.html"))));
        });
    });
}

void AnalyticsHiddenView::load(const QUrl &address)
{
    m_pageAddress = address;
    if (!m_analyticsOn)
        return;
    m_page->allowed = address;
    m_page->load(address);
}

void AnalyticsHiddenView::setAnalyticsOn(bool on)
{
    if (on == m_analyticsOn)
        return;
    m_analyticsOn = on;
    if (!m_page || m_pageAddress.isEmpty())
        return; // the page is not loaded yet; it will be loaded as this says
    if (!on) {
        const QUrl blank(QStringLiteral("about:blank"));
        m_page->allowed = blank;
        m_page->load(blank);
        return;
    }
    if (m_bridge.isReady())
        m_bridge.pageReloading();
    load(m_pageAddress);
}
