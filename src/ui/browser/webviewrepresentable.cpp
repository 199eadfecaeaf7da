#include "browser/webviewrepresentable.h"

#include "app/appstate.h"
#include "browser/acceptlanguage.h"
#include "browser/browserconfig.h"
#include "browser/browserpage.h"
#include "browser/injectedscripts.h"
#include "browser/loadfailurenotice.h"
#include "browser/navigation.h"
#include "browser/scriptmessagechannel.h"
#include "browser/webviewcoordinator.h"

#include <QAction>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

std::unique_ptr<QWebEngineProfile> WebViewRepresentable::createBrowserProfile()
{
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("browser"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->setHttpUserAgent(browserUserAgent);
    if (const QString languages = acceptLanguageHeader(QLocale::system().uiLanguages()); !languages.isEmpty())
        profile->setHttpAcceptLanguage(languages);
    return profile;
}

WebViewRepresentable::WebViewRepresentable(AppState &state, QWebEngineProfile &profile, WebViewCoordinator &coordinator,
                                           const QUrl &initialURL, const QUrl &registrationPage, const QUrl &helpPage,
                                           QWidget *parent)
    : QWebEngineView(parent)
    , m_state(state)
    , m_coordinator(coordinator)
    , m_registrationPage(registrationPage)
    , m_helpPage(helpPage)
{
    auto *page = new BrowserPage(&profile, this);
    setPage(page);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // A failed load keeps the page that was shown; the notice below says what went wrong.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Page inspection: "Inspect" in the page's context menu opens the engine's developer tools.
    connect(page->action(QWebEnginePage::InspectElement), &QAction::triggered, this, &WebViewRepresentable::showInspector);

    const QStringList hosts = coordinator.allowedHosts();
    const auto inject = [page](const char *name, const QString &source, QWebEngineScript::InjectionPoint point) {
        page->scripts().insert(userScript(QLatin1String(name), source, QWebEngineScript::MainWorld, point, true));
    };
    inject("nimbrel-bridge-start", bridgeScript(hosts), QWebEngineScript::DocumentCreation);
    inject("nimbrel-bridge-end", bridgeScript(hosts), QWebEngineScript::DocumentReady);
    inject("nimbrel-deleted", deletedProfileScript(hosts), QWebEngineScript::DocumentReady);
    // In the application's own world, where no page script can reach or undo it.
    page->scripts().insert(userScript(QStringLiteral("nimbrel-same-view-forms"), sameViewFormScript(),
                                      QWebEngineScript::ApplicationWorld, QWebEngineScript::DocumentCreation, true));

    // Only documents of the registration server's origin may talk to the application.
    auto *channel = new ScriptMessageChannel(page, QStringLiteral("nimbrel"), true, originOf(registrationPage), this);
    connect(channel, &ScriptMessageChannel::messageReceived, &coordinator,
            [&coordinator](const QJsonValue &body, const QString &) { coordinator.handlePageMessage(body); });

    m_failureNotice = new LoadFailureNotice(this);
    connect(&coordinator, &WebViewCoordinator::loadFailed, m_failureNotice, &LoadFailureNotice::present);
    connect(this, &QWebEngineView::loadStarted, m_failureNotice, &QWidget::hide);
    connect(m_failureNotice, &LoadFailureNotice::tryAgainRequested, this, &WebViewRepresentable::loadAddress);

    coordinator.attach(this, &state);
    // Requests made in one turn are seen by one update pass in the next, so an address and a
    // command set together are carried out address first.
    connect(&state, &AppState::pendingLoadURLChanged, this, &WebViewRepresentable::scheduleUpdate);
    connect(&state, &AppState::pendingActionChanged, this, &WebViewRepresentable::scheduleUpdate);

    loadAddress(initialURL.isEmpty() ? registrationPage : initialURL);
}

void WebViewRepresentable::showInspector()
{
    if (!m_inspector) {
        // A window of its own, owned by the browser's window so it goes when that does.
        m_inspector = new QWebEngineView(window());
        m_inspector->setWindowFlag(Qt::Window);
        m_inspector->setAttribute(Qt::WA_DeleteOnClose);
        m_inspector->setWindowTitle(QStringLiteral("Web Inspector"));
        m_inspector->resize(900, 600);
        page()->setDevToolsPage(m_inspector->page());
        // The first request came before the tools existed: ask again, now that they do.
        page()->triggerAction(QWebEnginePage::InspectElement);
    }
    m_inspector->show();
    m_inspector->raise();
}

void WebViewRepresentable::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    m_failureNotice->setGeometry(rect());
}

void WebViewRepresentable::loadAddress(const QUrl &url)
{
    load(url);
}

void WebViewRepresentable::scheduleUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_updateScheduled = false;
        updateView(m_appTheme);
    }, Qt::QueuedConnection);
}

void WebViewRepresentable::updateView(const QString &appTheme)
{
    m_appTheme = appTheme;
    if (!m_coordinator.appliedAppTheme() || *m_coordinator.appliedAppTheme() != appTheme)
        m_coordinator.applyTheme(appTheme);

    QPointer<AppState> state(&m_state);
    if (!m_state.pendingLoadURL().isEmpty()) {
        loadAddress(m_state.pendingLoadURL());
        QWidget::update();
        // Cleared in a later turn; a command that waits with it is carried out then.
        QMetaObject::invokeMethod(this, [state] { if (state) state->setPendingLoadURL(QUrl()); }, Qt::QueuedConnection);
        return;
    }
    if (const auto action = m_state.pendingAction()) {
        perform(*action);
        QMetaObject::invokeMethod(this, [state] { if (state) state->setPendingAction(std::nullopt); }, Qt::QueuedConnection);
    }
}

void WebViewRepresentable::perform(WebViewAction action)
{
    switch (action) {
    case WebViewAction::goBack: back(); break;
    case WebViewAction::goForward: forward(); break;
    case WebViewAction::reload: reload(); break;
    case WebViewAction::stop: stop(); break;
    case WebViewAction::goHome: loadAddress(homeAddress(m_state, m_registrationPage, m_helpPage)); break;
    }
}
