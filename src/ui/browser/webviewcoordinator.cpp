#include "browser/webviewcoordinator.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "browser/browserconfig.h"
#include "browser/browserpage.h"
#include "browser/injectedscripts.h"
#include "browser/loadfailure.h"
#include "browser/navigation.h"
#include "browser/pagemessage.h"
#include "notifications/pushdevicemanager.h"

#include <QAction>
#include <QMetaObject>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

WebViewCoordinator::WebViewCoordinator(PushDeviceManager &pushDeviceManager, AnalyticsManager &analytics,
                                       QUrl registrationPage, QObject *parent)
    : QObject(parent)
    , m_pushDeviceManager(pushDeviceManager)
    , m_analytics(analytics)
    , m_registrationPage(std::move(registrationPage))
    , m_loadTimeout(browserLoadTimeout)
{
    m_loadWatchdog.setSingleShot(true);
    m_loadWatchdog.setInterval(m_loadTimeout);
    connect(&m_loadWatchdog, &QTimer::timeout, this, &WebViewCoordinator::onLoadTimedOut);
}

void WebViewCoordinator::setLoadTimeout(std::chrono::seconds timeout)
{
    m_loadTimeout = timeout;
    m_loadWatchdog.setInterval(timeout);
}

QStringList WebViewCoordinator::allowedHosts() const
{
    return {m_registrationPage.host().toLower()};
}

void WebViewCoordinator::attach(QWebEngineView *view, AppState *state)
{
    m_view = view;
    m_state = state;
    // The view passes on these signals of the page it shows, and of no other.
    connect(view, &QWebEngineView::urlChanged, this, &WebViewCoordinator::scheduleSync);
    connect(view, &QWebEngineView::titleChanged, this, &WebViewCoordinator::scheduleSync);
    connect(view, &QWebEngineView::loadStarted, this, &WebViewCoordinator::scheduleSync);
    scheduleSync();
}

bool WebViewCoordinator::isShown(const QWebEnginePage *page) const
{
    return m_view && m_view->page() == page;
}

void WebViewCoordinator::attachPage(QWebEnginePage *page)
{
    connect(page, &QWebEnginePage::loadingChanged, this, [this, page](const QWebEngineLoadingInfo &info) {
        if (isShown(page))
            onLoadingChanged(info);
    });
    // The wait is for an answer: while the page makes progress, it is not stuck. Once the
    // new document is there, the page shows it, and a part of it that never comes (an image,
    // a script) does not make the load a failure.
    connect(page, &QWebEnginePage::loadProgress, this, [this, page] {
        if (isShown(page) && m_loadWatchdog.isActive())
            m_loadWatchdog.start();
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this, page] { m_committed.remove(page); });
    connect(page, &QObject::destroyed, this, [this, page] { m_committed.remove(page); });
    if (auto *browserPage = qobject_cast<BrowserPage *>(page)) {
        connect(browserPage, &BrowserPage::documentCommitted, this, [this, page] {
            m_committed.insert(page);
            if (isShown(page))
                m_loadWatchdog.stop();
        });
    }
    const auto syncIfShown = [this, page] {
        if (isShown(page))
            scheduleSync();
    };
    connect(page->action(QWebEnginePage::Back), &QAction::changed, this, syncIfShown);
    connect(page->action(QWebEnginePage::Forward), &QAction::changed, this, syncIfShown);
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, page](QWebEngineNewWindowRequest &request) { onNewWindowRequested(page, request); });
}

void WebViewCoordinator::pageShown()
{
    scheduleSync();
    // The watch is for the load of the page on screen; a hidden page's load goes on unwatched.
    m_loadTimedOut = false;
    if (m_view && m_view->page()->isLoading() && !m_committed.contains(m_view->page()))
        m_loadWatchdog.start();
    else
        m_loadWatchdog.stop();
    // The theme may have changed while the page was hidden.
    if (m_appliedAppTheme)
        applyTheme(*m_appliedAppTheme);
}

void WebViewCoordinator::scheduleSync()
{
    // Several changes of one navigation step become one sync, after the callbacks return.
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    QMetaObject::invokeMethod(this, &WebViewCoordinator::syncState, Qt::QueuedConnection);
}

void WebViewCoordinator::syncState()
{
    m_syncScheduled = false;
    if (!m_view || !m_state)
        return;
    m_state->setCanGoBack(m_view->history()->canGoBack());
    m_state->setCanGoForward(m_view->history()->canGoForward());
    m_state->setIsLoading(m_view->page()->isLoading());
    m_state->setCurrentURL(m_view->url());
    // The engine makes up a title from the address for a page that has none; the document's
    // own title is empty then, and that is what the window shows.
    QPointer<AppState> state = m_state;
    m_view->page()->runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                                  [state](const QVariant &title) {
                                      if (state)
                                          state->setTitle(title.toString());
                                  });
}

void WebViewCoordinator::applyTheme(const QString &appTheme)
{
    if (!m_view)
        return;
    m_view->page()->runJavaScript(colorSchemeScript(appTheme), QWebEngineScript::ApplicationWorld);
    m_appliedAppTheme = appTheme;
}

void WebViewCoordinator::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loadTimedOut = false;
        m_loadWatchdog.start();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loadWatchdog.stop();
        onLoadFinished();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stopped by the user, or replaced by a newer load: not a failure, unless the
        // watchdog stopped it.
        m_loadWatchdog.stop();
        scheduleSync();
        if (m_loadTimedOut)
            emit loadFailed(info.url(), LoadFailure::noAnswerReason(m_loadTimeout));
        m_loadTimedOut = false;
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // The page did not load: nothing that follows a finished one happens.
        m_loadWatchdog.stop();
        scheduleSync();
        emit loadFailed(info.url(), LoadFailure::reason(info.errorCode()));
        return;
    }
}

void WebViewCoordinator::onLoadTimedOut()
{
    if (!m_view)
        return;
    m_loadTimedOut = true;
    m_view->stop();
}

void WebViewCoordinator::onLoadFinished()
{
    scheduleSync();
    if (!m_view)
        return;
    const QUrl url = m_view->url();
    if (!url.isEmpty())
        m_analytics.trackPageView(url.toString(QUrl::FullyEncoded));
    // A new document starts with its own colour scheme.
    if (m_appliedAppTheme)
        applyTheme(*m_appliedAppTheme);
    if (isDeletedProfileAddress(url, allowedHosts())) {
        QPointer<WebViewCoordinator> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self || !self->m_state)
                    return;
                self->m_state->setFirstUse(true);
                self->reloadRegistrationPage();
            },
            Qt::QueuedConnection);
    }
}

void WebViewCoordinator::onNewWindowRequested(QWebEnginePage *page, QWebEngineNewWindowRequest &request)
{
    // New-window links and plain window.open() load in the page that asked for them. A pop-up
    // with window features (a sign-in page) is the page capabilities' to open in a window of
    // its own.
    if (request.destination() == QWebEngineNewWindowRequest::InNewDialog)
        return;
    if (m_newWindowGate && !m_newWindowGate(page, request))
        return;
    if (request.requestedUrl().isValid())
        page->load(request.requestedUrl());
}

void WebViewCoordinator::reloadRegistrationPage()
{
    QWebEngineHttpRequest request(m_registrationPage);
    // Ignore cached copies of the page: it must show the state after the deletion.
    request.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    emit registrationReloadRequested(request);
}

void WebViewCoordinator::handlePageMessage(const QJsonValue &body)
{
    if (!m_state)
        return;
    const auto message = parseMessage(body);
    if (!message)
        return;
    QPointer<WebViewCoordinator> self(this);
    QPointer<AppState> state = m_state;
    const PageMessage taken = *message;
    QMetaObject::invokeMethod(
        this,
        [self, state, taken] {
            if (!self || !state)
                return;
            switch (taken.command) {
            case PageCommand::success:
                state->setFirstUse(false);
                self->m_analytics.trackRegistrationSuccess();
                break;
            case PageCommand::binddevice:
                self->m_pushDeviceManager.handleBindingToken(taken.bindingToken);
                break;
            case PageCommand::deleteProfile:
                self->m_analytics.trackProfileDeleted();
                state->setFirstUse(true);
                self->reloadRegistrationPage();
                break;
            }
        },
        Qt::QueuedConnection);
}
