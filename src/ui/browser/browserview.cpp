#include "browser/browserview.h"

#include "accounts/accountprofiles.h"
#include "accounts/serviceaccounts.h"
#include "app/appstate.h"
#include "app/benchmarkmarkers.h"
#include "background/pageactivitywatcher.h"
#include "browser/acceptlanguage.h"
#include "browser/browserconfig.h"
#include "browser/browserpage.h"
#include "browser/injectedscripts.h"
#include "browser/keptpageset.h"
#include "browser/loadfailurenotice.h"
#include "browser/navigation.h"
#include "browser/nostoreinterceptor.h"
#include "browser/scriptmessagechannel.h"
#include "browser/webviewcoordinator.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <utility>

std::unique_ptr<QWebEngineProfile> BrowserView::createBrowserProfile(const QUrl &registrationPage,
                                                                     const QString &storageName)
{
    // The application's other managers are made by now; the profile starts the engine.
    StartupTrace::mark("managers");
    auto profile = std::make_unique<QWebEngineProfile>(storageName);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->setHttpUserAgent(browserUserAgent);
    profile->setUrlRequestInterceptor(new NoStoreInterceptor(originOf(registrationPage), profile.get()));
    if (const QString languages = acceptLanguageHeader(QLocale::system().uiLanguages()); !languages.isEmpty())
        profile->setHttpAcceptLanguage(languages);
    StartupTrace::mark("engine-started");
    return profile;
}

BrowserView::BrowserView(AppState &state, AccountProfiles &profiles, WebViewCoordinator &coordinator,
                         const QUrl &initialURL, const QUrl &registrationPage, const QUrl &helpPage,
                         KeptPagesLimits limits, QWidget *parent)
    : QWebEngineView(parent)
    , m_state(state)
    , m_profiles(profiles)
    , m_coordinator(coordinator)
    , m_registrationPage(registrationPage)
    , m_helpPage(helpPage)
    , m_pages(new KeptPageSet(
          [this](const QString &key, QObject *owner) {
              return makePage(owner, m_profiles.profileFor(AccountRules::accountOfPageKey(key)));
          },
          limits, this))
{
    m_failureNotice = new LoadFailureNotice(this);
    // A notice belongs to the page whose load failed: it comes back with that page, and goes
    // when the page loads again.
    connect(&coordinator, &WebViewCoordinator::loadFailed, this,
            [this](const QUrl &address, const QString &reason) {
                m_failures.insert(m_pages->shownKey(), {address, reason});
                m_failureNotice->present(address, reason);
            });
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_failures.remove(m_pages->shownKey());
        m_failureNotice->hide();
    });
    connect(m_failureNotice, &LoadFailureNotice::tryAgainRequested, this,
            [this](const QUrl &url) { loadAddress(url, {.reload = true}); });

    coordinator.attach(this, &state);
    connect(m_pages, &KeptPageSet::pageMade, this, &BrowserView::watchServiceIcon);
    connect(&coordinator, &WebViewCoordinator::registrationReloadRequested, this,
            &BrowserView::showRegistrationPage);
    loadAddress(initialURL.isEmpty() ? registrationPage : initialURL, {});
}

QWebEnginePage *BrowserView::makePage(QObject *owner, QWebEngineProfile &profile)
{
    auto *page = new BrowserPage(&profile, owner);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // A failed load keeps the page that was shown; the notice says what went wrong.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Page inspection: "Inspect" in the page's context menu opens the engine's developer tools.
    // The page's own signals are connected to the page set, not to this view: the view cuts
    // every connection of a page it stops showing.
    connect(page->action(QWebEnginePage::InspectElement), &QAction::triggered, owner,
            [this] { showInspector(); });

    // Before the first load: the page says how busy it is from its first document on.
    PageActivityWatcher::equip(page);

    const QStringList hosts = m_coordinator.allowedHosts();
    const auto inject = [page](const char *name, const QString &source,
                               QWebEngineScript::InjectionPoint point) {
        page->scripts().insert(
            userScript(QLatin1String(name), source, QWebEngineScript::MainWorld, point, true));
    };
    const QStringList origins{originOf(m_registrationPage)};
    inject("nimbrel-bridge-start", bridgeScript(origins), QWebEngineScript::DocumentCreation);
    inject("nimbrel-bridge-end", bridgeScript(origins), QWebEngineScript::DocumentReady);
    inject("nimbrel-deleted", deletedProfileScript(hosts), QWebEngineScript::DocumentReady);
    inject("nimbrel-same-view-forms", sameViewFormScript(), QWebEngineScript::DocumentCreation);
    page->scripts().insert(userScript(QStringLiteral("nimbrel-committed"), documentCommittedScript(),
                                      QWebEngineScript::MainWorld, QWebEngineScript::DocumentCreation,
                                      false));

    // Only documents of the registration server's origin may talk to the application.
    auto *channel = new ScriptMessageChannel(page, QStringLiteral("nimbrel"), true,
                                             originOf(m_registrationPage), page);
    connect(channel, &ScriptMessageChannel::messageReceived, &m_coordinator,
            [coordinator = &m_coordinator](const QJsonValue &body, const QString &) {
                coordinator->handlePageMessage(body);
            });
    m_coordinator.attachPage(page);
    return page;
}

void BrowserView::watchServiceIcon(const QString &key, QWebEnginePage *page)
{
    if (key == BrowserPageKey::registration || key == BrowserPageKey::typedAddress)
        return;
    connect(page, &QWebEnginePage::iconChanged, m_pages,
            [this, key](const QIcon &icon) { emit serviceIconChanged(key, icon); });
}

void BrowserView::setKeptPagesLimits(const KeptPagesLimits &limits)
{
    m_pages->setLimits(limits);
}

// Each page draws on a surface of its own, and the one going away is hidden. A hidden surface
// with the focus passes it on: on Qt 6.4 by sending its page a Tab, on newer engines to the next
// widget of the window (a toolbar button). So the focus leaves it first, and on every switch the
// page shown gets the keys: its own surface when it has one already; else the view holds the
// focus and passes it to the surface as that becomes the view's focus proxy (a page not drawn
// yet gets its surface only later). Given for another reason than Tab, the engine puts the
// focus back on the element of that page that had it.
void BrowserView::setPageWithKeyboard(QWebEnginePage *shown)
{
    QWidget *previousSurface = focusProxy();
    if (previousSurface && previousSurface->hasFocus())
        previousSurface->clearFocus();
    // A page shown beside this view (side by side) brings its surface along, hidden as it leaves
    // the other view: the same holds for it.
    if (QWebEngineView *other = QWebEngineView::forPage(shown); other && other != this) {
        if (QWidget *surface = other->focusProxy(); surface && surface->hasFocus())
            surface->clearFocus();
    }
    setPage(shown);
    QWidget *surface = focusProxy();
    if (surface && surface != previousSurface) {
        surface->setFocus(Qt::OtherFocusReason);
        return;
    }
    setFocusProxy(nullptr);
    setFocus(Qt::OtherFocusReason);
}

void BrowserView::showPage(const QString &key)
{
    QWebEnginePage *shown = m_pages->pageToShow(key);
    const bool changed = page() != shown;
    if (changed) {
        setPageWithKeyboard(shown);
        if (const auto failure = m_failures.constFind(key); failure != m_failures.cend())
            m_failureNotice->present(failure->address, failure->reason);
        else
            m_failureNotice->hide();
    }
    m_pages->markShown(key);
    m_coordinator.pageShown();
    if (changed)
        emit shownPageChanged();
}

void BrowserView::showRegistrationPage(const QWebEngineHttpRequest &request)
{
    showPage(BrowserPageKey::registration);
    load(request);
}

void BrowserView::showInspector()
{
    if (!m_inspector) {
        // A window of its own, owned by the browser's window so it goes when that does.
        m_inspector = new QWebEngineView(window());
        m_inspector->setWindowFlag(Qt::Window);
        m_inspector->setAttribute(Qt::WA_DeleteOnClose);
        m_inspector->setWindowTitle(tr("Web Inspector"));
        m_inspector->resize(900, 600);
    }
    if (page()->devToolsPage() != m_inspector->page()) {
        // The tools follow the page that is shown. The first request came before they were
        // connected to it: ask again, now that they are.
        page()->setDevToolsPage(m_inspector->page());
        page()->triggerAction(QWebEnginePage::InspectElement);
    }
    m_inspector->show();
    m_inspector->raise();
}

void BrowserView::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    m_failureNotice->setGeometry(rect());
}

void BrowserView::loadAddress(const QUrl &url, LoadRequest request)
{
    const PageRoute route = routeForAddress(url, {.isURLMode = m_state.isURLMode(),
                                                  .isFirstUse = m_state.isFirstUse(),
                                                  .selectedSiteURL = m_state.selectedSiteURL(),
                                                  .registrationPage = m_registrationPage,
                                                  .shownKey = m_pages->shownKey(),
                                                  .leavingURLMode = request.leavingURLMode,
                                                  .selectedAccountID = m_state.selectedAccountID()});
    const bool kept = m_pages->contains(route.key);
    showPage(route.key);
    // A kept page chosen again is shown as it was; a discarded one is made again from its
    // history, which loads the address it was on. Nor is a service's start address asked for
    // again while its page is still on its way there (the first page and the restored service
    // at start-up): newer engines would send a second request before cancelling the first.
    // Any other request is carried out in full, so an address asked for twice loads twice.
    const bool serviceStart = url == m_state.selectedSiteURL();
    if (!request.reload && kept && (route.showKeptAsIs || (serviceStart && isOnItsWayTo(*page(), url))))
        return;
    load(url);
}

bool BrowserView::isOnItsWayTo(const QWebEnginePage &page, const QUrl &url)
{
    return page.requestedUrl() == url && (page.isLoading() || page.url() != url);
}

void BrowserView::setAppTheme(const QString &appTheme)
{
    if (!m_coordinator.appliedAppTheme() || *m_coordinator.appliedAppTheme() != appTheme)
        m_coordinator.applyTheme(appTheme);
}

void BrowserView::open(const QUrl &address, OpenOrigin origin)
{
    loadAddress(address, {.leavingURLMode = origin == OpenOrigin::urlModeLeft});
    QWidget::update();
}

void BrowserView::perform(WebViewAction action)
{
    switch (action) {
    case WebViewAction::goBack: back(); break;
    case WebViewAction::goForward: forward(); break;
    case WebViewAction::reload: reload(); break;
    case WebViewAction::stop: stop(); break;
    case WebViewAction::goHome:
        loadAddress(homeAddress(m_state, m_registrationPage, m_helpPage), {.reload = true});
        break;
    }
}
