/*
 * Decides what a main window shows and when, and tells the window through signals. Requests for
 * sheets are kept as state, in AppState or in the two alert members, and a queued presentNext
 * picks one of them; sheetClosed clears that request and queues the next look. The window must
 * therefore report the closing of a presented sheet, or the others keep waiting. Update actions go
 * from a What's New context through updateStepFor to a list install, a download or an opened
 * address. Background work is held back until settleFirstPage, which the first page's load end or
 * a deadline triggers.
 */
#include "app/mainwindowcontroller.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/benchmarkmarkers.h"
#include "app/endpoints.h"
#include "app/initialaddress.h"
#include "browser/navigation.h"
#include "browser/webengineversion.h"
#include "notifications/pushdevicemanager.h"
#include "platform/appfolders.h"
#include "platform/preferences.h"
#include "refresh/clock.h"
#include "refresh/statusrefreshcoordinator.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "updates/appupdatemanager.h"
#include "updates/updatedownload.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

MainWindowController::MainWindowController(Managers managers, QObject *parent)
    : QObject(parent)
    , m_managers(managers)
    , m_state(new AppState(managers.preferences, managers.analytics, this))
{
    connect(&m_managers.sites, &SiteListManager::hasPendingSiteUpdateChanged, this,
            &MainWindowController::updateBadges);
    connect(&m_managers.updates, &AppUpdateManager::hasPendingAppUpdateChanged, this,
            &MainWindowController::updateBadges);
    connect(&m_managers.notifications, &PushDeviceManager::pendingChanged, this,
            &MainWindowController::updateBadges);
    // The connections above report later changes; this call picks up whatever was already pending
    // when the window was made.
    updateBadges();
    // Sent on every settings change, even when the theme itself stayed the same, so receivers must
    // accept a repeated value.
    connect(&m_managers.settings, &SettingsManager::settingsChanged, this,
            [this] { emit appThemeChanged(appTheme()); });
    // Requests made in one turn are looked at together in the next, so the order of the
    // sheets decides, not the order of the requests.
    for (const auto signal : {&AppState::showAboutChanged, &AppState::showSettingsChanged,
                              &AppState::showNotificationsChanged, &AppState::showAnalyticsConsentChanged,
                              &AppState::showOlderEngineNoticeChanged, &AppState::activeWhatsNewChanged})
        connect(m_state, signal, this, &MainWindowController::presentNext, Qt::QueuedConnection);
    // The deadline and firstPageLoadEnded both lead to settleFirstPage, which acts on whichever
    // comes first and ignores the other.
    Clock &clock = m_managers.clock;
    QCoro::connect(clock.sleepFor(firstLoadDeadline), this, [this, &clock] {
        // A stopped clock wakes its sleepers at once: the program is quitting.
        if (!clock.isStopped())
            settleFirstPage();
    });
}

MainWindowController::~MainWindowController() = default;

QUrl MainWindowController::firstPageAddress() const
{
    return initialBrowserAddress(*m_state, m_managers.sites.sites(),
                                 m_managers.endpoints.registrationPageURL());
}

QString MainWindowController::appTheme() const
{
    return m_managers.settings.settings().AppTheme;
}

// The order of the tests is the priority. When settings and about are requested in one turn,
// settings is returned; about follows after sheetClosed has cleared the settings request.
std::optional<MainWindowController::Sheet> MainWindowController::nextSheet(const AppState &state)
{
    if (state.activeWhatsNew())
        return Sheet::whatsNew;
    if (state.showNotifications())
        return Sheet::notifications;
    if (state.showAnalyticsConsent())
        return Sheet::analyticsConsent;
    if (state.showOlderEngineNotice())
        return Sheet::olderEngine;
    if (state.showSettings())
        return Sheet::settings;
    if (state.showAbout())
        return Sheet::about;
    return std::nullopt;
}

std::optional<MainWindowController::Sheet> MainWindowController::nextToPresent() const
{
    // The alerts answer what the user just did, so they come before any other request.
    if (m_downloadOutcome)
        return Sheet::downloadOutcome;
    if (m_notInstalled)
        return Sheet::updateNotInstalled;
    return nextSheet(*m_state);
}

void MainWindowController::queueAlert()
{
    // Looked at on the next turn, as the requests in AppState are.
    QMetaObject::invokeMethod(this, &MainWindowController::presentNext, Qt::QueuedConnection);
}

void MainWindowController::presentNext()
{
    // Several queued calls may arrive for one turn's requests. The first one fills m_presented, so
    // the rest end here.
    if (m_presented)
        return; // one sheet at a time; the others wait for it to close
    // Set before presentSheet is emitted, so a slot that reads presentedSheet() or reports the
    // closing at once finds the sheet recorded.
    m_presented = nextToPresent();
    if (!m_presented)
        return;
    // Both flags are copied now because showWhatsNew can replace the active context while the
    // sheet is open; clearRequestOf needs to know what this sheet was opened for.
    if (*m_presented == Sheet::whatsNew) {
        // Seeing a waiting update's notes clears its badge when the sheet closes.
        m_presentedWhatsNewWasSiteUpdate = m_state->activeWhatsNew()->isSiteListUpdate;
        m_presentedWhatsNewWasAppUpdate = m_state->activeWhatsNew()->isAppUpdate;
    }
    emit presentSheet(*m_presented);
}

void MainWindowController::sheetClosed()
{
    // A closing reported twice, or with no sheet presented, changes nothing.
    if (!m_presented)
        return;
    const Sheet closed = *m_presented;
    // Emptied before the queued presentNext runs, which would otherwise take the closed sheet for
    // an open one and return.
    m_presented.reset();
    clearRequestOf(closed);
    // The next request that waited for this sheet comes now.
    QMetaObject::invokeMethod(this, &MainWindowController::presentNext, Qt::QueuedConnection);
}

// Withdraws the state that made nextToPresent choose this sheet. A sheet whose request stayed set
// would be chosen again on the next turn, so a new Sheet value needs its own case here.
void MainWindowController::clearRequestOf(Sheet sheet)
{
    switch (sheet) {
    case Sheet::downloadOutcome: m_downloadOutcome.reset(); break;
    case Sheet::updateNotInstalled: m_notInstalled.reset(); break;
    case Sheet::whatsNew:
        if (m_presentedWhatsNewWasSiteUpdate)
            m_managers.sites.setHasPendingSiteUpdate(false);
        if (m_presentedWhatsNewWasAppUpdate)
            m_managers.updates.setHasPendingAppUpdate(false);
        m_presentedWhatsNewWasSiteUpdate = m_presentedWhatsNewWasAppUpdate = false;
        m_state->setActiveWhatsNew(std::nullopt);
        break;
    case Sheet::notifications: {
        m_state->setShowNotifications(false);
        // Taking the link also empties the member, so a later closing of the sheet without a
        // chosen link does not open the old address again.
        const QUrl link = std::exchange(m_openAfterNotifications, QUrl());
        if (link.isEmpty())
            break;
        // Opened on the next turn, once the sheet is gone.
        QMetaObject::invokeMethod(
            this, [this, link] { open(link, OpenOrigin::dialogLink); }, Qt::QueuedConnection);
        break;
    }
    case Sheet::analyticsConsent: m_state->setShowAnalyticsConsent(false); break;
    case Sheet::olderEngine:
        m_state->setShowOlderEngineNotice(false);
        // Written on closing rather than on showing: if the program ends while the notice is still
        // open, this line has not run and the notice can come again at the next start.
        m_managers.preferences.setBool(PreferenceKeys::olderEngineNoticeShown, true);
        break;
    case Sheet::settings: m_state->setShowSettings(false); break;
    case Sheet::about: m_state->setShowAbout(false); break;
    }
}

void MainWindowController::updateBadges()
{
    const bool site = m_managers.sites.hasPendingSiteUpdate();
    const bool app = m_managers.updates.hasPendingAppUpdate();
    const bool notification = !m_managers.notifications.pending().isEmpty();
    // The three badges share one change signal, so it is sent only when at least one of them
    // differs from the stored value.
    if (site == m_siteBadge && app == m_appBadge && notification == m_notificationBadge)
        return;
    m_siteBadge = site;
    m_appBadge = app;
    m_notificationBadge = notification;
    emit badgesChanged();
}

// The site list is tested first, so a context that carries both a list with its data and an app
// update installs the list. A list update without pending data and without an app update gives
// none, and the button then does nothing.
MainWindowController::UpdateStep MainWindowController::updateStepFor(const WhatsNewContext &context,
                                                                     const Platform &platform)
{
    if (context.isSiteListUpdate && context.pendingSiteData)
        return UpdateStep::installSiteList;
    if (!context.isAppUpdate)
        return UpdateStep::none;
    if (!context.downloadURL)
        return UpdateStep::openStore;
    // downloadURL is known to be set from here on. An address that the platform recognises as its
    // update file is downloaded; another one, such as a web page, goes to the browser.
    if (platform.namesUpdateFile(*context.downloadURL))
        return UpdateStep::downloadUpdate;
    return UpdateStep::openInBrowser;
}

void MainWindowController::performUpdateAction(const WhatsNewContext &context)
{
    // The optionals dereferenced in these cases are not checked again: updateStepFor returns
    // installSiteList only with pendingSiteData set, and downloadUpdate or openInBrowser only with
    // downloadURL set. Keep both methods in step when changing either.
    switch (updateStepFor(context, m_managers.endpoints.platform())) {
    case UpdateStep::none: break;
    case UpdateStep::installSiteList: m_managers.sites.applyPendingSiteData(*context.pendingSiteData); break;
    case UpdateStep::openStore: emit openExternally(m_managers.endpoints.storeProductURL()); break;
    case UpdateStep::downloadUpdate: startDownload(*context.downloadURL, context.downloadSha256); break;
    case UpdateStep::openInBrowser: open(*context.downloadURL, OpenOrigin::dialogLink); break;
    }
}

void MainWindowController::quitAndInstall(const QString &file)
{
    // Without a package installer the window does both the opening and the quitting, and no
    // outcome comes back here.
    if (!m_managers.endpoints.platform().handsUpdateToPackageInstaller) {
        emit openUpdateFileAndQuit(file);
        return;
    }
    // The installer's answer arrives later, when the window may already be closed; the guarded
    // pointer then reads null.
    QPointer<MainWindowController> self(this);
    QCoro::connect(PackageInstaller::install(file), this,
                   [self, file](const PackageInstaller::Outcome &outcome) {
                       if (!self)
                           return;
                       // The normal quit, so that the termination handling runs.
                       if (outcome.kind == PackageInstaller::Outcome::Kind::installed)
                           QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
                       else
                           self->reportNotInstalled(outcome, file);
                   });
}

void MainWindowController::reportDownloadOutcome(const UpdateDownloadOutcome &outcome)
{
    // Stored before the signal, so its receivers can already read downloadOutcome(). A newer
    // outcome replaces one whose alert is still waiting. reportNotInstalled follows the same
    // order.
    m_downloadOutcome = outcome;
    emit downloadOutcomeReady(outcome);
    queueAlert();
}

void MainWindowController::reportNotInstalled(const PackageInstaller::Outcome &outcome, const QString &file)
{
    m_notInstalled = NotInstalled{outcome, file};
    emit updateNotInstalled(outcome, file);
    queueAlert();
}

void MainWindowController::setDownloading(bool downloading)
{
    // Notifies only on a real change, as a property's change signal should.
    if (m_isDownloadingUpdate == downloading)
        return;
    m_isDownloadingUpdate = downloading;
    emit isDownloadingUpdateChanged();
}

void MainWindowController::startDownload(const QUrl &url, const std::optional<QString> &sha256)
{
    setDownloading(true);
    QPointer<MainWindowController> self(this);
    QCoro::connect(UpdateDownload::download(m_managers.http, m_managers.folders, url,
                                            QUrl(m_managers.endpoints.settings().contentServer),
                                            m_managers.endpoints.platform(), sha256),
                   this, [self](const UpdateDownload::Result &result) {
                       if (!self)
                           return;
                       // Ended before the outcome is reported, so receivers of
                       // downloadOutcomeReady already see isDownloadingUpdate as false. It is
                       // cleared for a failed download too.
                       self->setDownloading(false);
                       self->reportDownloadOutcome({result.success, result.file, result.message});
                   });
}

void MainWindowController::windowBuilt()
{
    m_managers.analytics.trackUICreated();
}

void MainWindowController::noteRunningEngine(const WebEngineVersion &engine)
{
    // A preference that was never stored counts as not shown yet, through value_or(false).
    if (!engine.olderThanServicesExpect()
        || m_managers.preferences.boolValue(PreferenceKeys::olderEngineNoticeShown).value_or(false))
        return;
    // Built and laid out while the first page loads, the notice's sheet would hold that page
    // up on the thread the engine shares with the window, so it waits for the page to settle.
    if (m_firstPageSettled)
        m_state->setShowOlderEngineNotice(true);
    else
        m_olderEngineNoticeDue = true;
}

void MainWindowController::firstPageLoadEnded()
{
    // Kept apart from m_firstPageSettled: with a slow page the deadline settles first, and the
    // real end of the load must still be marked once.
    if (m_firstLoadEndSeen)
        return;
    m_firstLoadEndSeen = true;
    StartupTrace::mark("first-load-finished");
    qCInfo(lcBenchmarkMarkers, "first-load-finished");
    // Queued: the finished page is painted before the background work starts.
    QMetaObject::invokeMethod(this, &MainWindowController::settleFirstPage, Qt::QueuedConnection);
}

void MainWindowController::settleFirstPage()
{
    if (m_firstPageSettled)
        return;
    // Set before the signal, so an engine noted from one of its slots shows its notice directly
    // instead of being marked as due. The flag also keeps the refresh coordinator from being
    // started twice by this window.
    m_firstPageSettled = true;
    // The analytics page's renderer and the background checks would compete with the page
    // the user is waiting for, so they start once its load has ended (or after the deadline
    // when that page is slow). What is logged meanwhile is held by the analytics manager.
    emit firstPageSettled();
    // Delivers the notice that noteRunningEngine put off; the exchange leaves nothing due
    // afterwards.
    if (std::exchange(m_olderEngineNoticeDue, false))
        m_state->setShowOlderEngineNotice(true);
    m_managers.refresh.start(&m_managers.sites, &m_managers.updates, &m_managers.settings);
    StartupTrace::mark("background-started");
}

void MainWindowController::toggleURLMode()
{
    if (!m_state->isFirstUse())
        m_state->setIsURLMode(!m_state->isURLMode());
}

void MainWindowController::showAbout()
{
    // Only the request is recorded. The change signal connected in the constructor brings
    // presentNext on the next turn, and an open sheet delays it further. The other show methods
    // work the same way.
    m_state->setShowAbout(true);
}

void MainWindowController::showSettings()
{
    m_state->setShowSettings(true);
}

void MainWindowController::showNotifications()
{
    m_state->setShowNotifications(true);
}

void MainWindowController::showWhatsNew(const WhatsNewContext &context)
{
    m_state->setActiveWhatsNew(context);
}

void MainWindowController::open(const QUrl &address, OpenOrigin origin)
{
    emit openRequested(address, origin);
}

bool MainWindowController::openInURLMode(const QUrl &address, OpenOrigin origin)
{
    // Returns before anything is changed, so the caller can still deal with the address in another
    // way.
    if (m_state->isFirstUse())
        return false;
    // Entering URL mode empties the bar; the address is put in afterwards.
    m_state->setIsURLMode(true);
    m_state->setUrlModeBarText(address.toString());
    open(address, origin);
    return true;
}

void MainWindowController::openAfterNotifications(const QUrl &address)
{
    // Only kept here; clearRequestOf opens it when the notifications sheet closes. A second link
    // chosen before that replaces the first.
    m_openAfterNotifications = address;
}

void MainWindowController::perform(WebViewAction action)
{
    emit actionRequested(action);
}

std::optional<int> MainWindowController::serviceToShowFor(const QUrl &origin) const
{
    const QString wanted = originOf(origin);
    // No index has two meanings: the browser is already on that origin, or no offered service has
    // it. In both cases there is no service to switch to.
    if (originOf(m_state->currentURL()) == wanted)
        return std::nullopt;
    const QList<Site> offered = offeredSites(m_managers.sites.sites());
    // The index counts positions in the offered list, not in sites(). With offered services A, B
    // and C and a notification from B while A is shown, the result is 1. An invalid address is
    // passed over but keeps its place in the count, and the first of several services with the
    // same origin wins.
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const QUrl address(offered[i].url);
        if (address.isValid() && originOf(address) == wanted)
            return int(i);
    }
    return std::nullopt;
}
