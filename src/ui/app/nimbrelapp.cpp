#include "app/nimbrelapp.h"
#include "accounts/accountbook.h"
#include "accounts/accountprofiles.h"

#include "analytics/analyticshiddenview.h"
#include "analytics/analyticsmanager.h"
#include "analytics/analyticsnativecollect.h"
#include "analytics/analyticspagebridge.h"
#include "analytics/clientid.h"
#include "app/appstate.h"
#include "app/benchmarkmarkers.h"
#include "app/mainwindow.h"
#include "app/keymonitor.h"
#include "app/mainwindowcontroller.h"
#include "background/autostartentry.h"
#include "background/trayicon.h"
#include "browser/desktopnotifier.h"
#include "browser/engineproxyrefresh.h"
#include "browser/pagecapabilities.h"
#include "browser/browserview.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"
#include "library/conversationlibrary.h"
#include "network/proxysetup.h"
#include "notifications/pushdevicemanager.h"
#include "notifications/secretstore.h"
#include "permissions/sitepermissionstore.h"
#include "platform/freedmemory.h"
#include "platform/httpclient.h"
#include "refresh/clock.h"
#include "refresh/statusrefreshcoordinator.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "spelling/enginedictionaries.h"
#include "spelling/personaldictionary.h"
#include "spelling/spellchecking.h"
#include "spelling/spellinglanguages.h"
#include "theme/thememanager.h"
#include "theme/windowappearance.h"
#include "updates/appupdatemanager.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QWebEngineProfile>

NimbrelApp::Services NimbrelApp::Services::standard()
{
    return {BuildSettings::fromEnvironment(), PackageResources::forRunningApplication(),
            AppFolders::standard(), Preferences::standard()};
}

NimbrelApp::NimbrelApp(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_endpoints(m_services.buildSettings, m_services.resources.shortVersion(), m_services.platform)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_http(std::make_unique<HttpClient>(*m_network))
    , m_settingsManager(std::make_unique<SettingsManager>(m_services.folders))
    , m_themeManager(std::make_unique<ThemeManager>(m_services.resources))
    , m_siteListManager(
          std::make_unique<SiteListManager>(m_services.folders, m_services.resources, *m_http, m_endpoints))
    , m_appUpdateManager(std::make_unique<AppUpdateManager>(*m_http, m_endpoints))
    , m_analyticsBridge(std::make_unique<AnalyticsPageBridge>())
    , m_analyticsDirect(std::make_unique<AnalyticsNativeCollect>(
          *m_http, QUrl(m_services.buildSettings.ga4Endpoint), m_services.buildSettings.ga4MeasurementId))
    , m_analyticsManager(std::make_unique<AnalyticsManager>(
          analyticsClientId(*m_services.preferences, currentHostAndUser(),
                            QDateTime::currentSecsSinceEpoch()),
          m_services.resources.shortVersion(), m_analyticsBridge.get(), m_analyticsDirect.get()))
    , m_analyticsView(std::make_unique<AnalyticsHiddenView>(
          *m_analyticsBridge,
          AnalyticsPageBridge::pageText(m_services.resources, m_services.buildSettings.ga4MeasurementId)))
    , m_secrets(std::make_unique<SecretStore>(
          QStringLiteral("Nimbrel"),
          m_services.platformSecretStore ? SecretStore::Backend::platform : SecretStore::Backend::memoryOnly))
    , m_proxy(std::make_unique<ProxySetup>(*m_settingsManager, *m_secrets))
    , m_pushDeviceManager(
          std::make_unique<PushDeviceManager>(*m_http, m_endpoints, *m_services.preferences, *m_secrets))
    , m_sitePermissions(
          std::make_unique<SitePermissionStore>(SitePermissionStore::fileIn(m_services.folders)))
    , m_clock(std::make_unique<SystemClock>())
    , m_refreshCoordinator(std::make_unique<StatusRefreshCoordinator>(*m_clock, m_pushDeviceManager.get()))
    , m_browserProfile(BrowserView::createBrowserProfile(m_endpoints.registrationPageURL()))
    , m_accounts(std::make_unique<AccountBook>(AccountBook::fileIn(m_services.folders)))
    , m_accountProfiles(std::make_unique<AccountProfiles>(
          *m_browserProfile,
          [registrationPage = m_endpoints.registrationPageURL()](const QString &storageName) {
              return BrowserView::createBrowserProfile(registrationPage, storageName);
          },
          m_services.folders.nimbrelData()))
    , m_engineProxyRefresh(std::make_unique<EngineProxyRefresh>())
    , m_downloadList(std::make_unique<DownloadListModel>(
          QDir(m_services.folders.nimbrelData()).filePath(QStringLiteral("downloads.json"))))
    , m_downloads(
          std::make_unique<DownloadCoordinator>(*m_browserProfile, *m_downloadList, m_services.folders))
    , m_library(
          std::make_unique<ConversationLibrary>(m_settingsManager->settings().LibraryFolder.value_or(
                                                    ConversationLibrary::defaultFolder(m_services.folders)),
                                                ConversationLibrary::indexPathIn(m_services.folders)))
    , m_personalDictionary(std::make_unique<PersonalDictionary>(
          QDir(m_services.folders.nimbrelData()).filePath(QStringLiteral("spelling/words.txt")),
          EngineDictionaries::current().own ? EngineDictionaries::current().path : QString()))
    , m_spellChecking(std::make_unique<SpellChecking>(SpellChecking::Inputs{
          .profile = *m_browserProfile,
          .settings = *m_settingsManager,
          .personal = *m_personalDictionary,
          .installed = SpellingLanguages::installedIn(EngineDictionaries::current().path),
          .uiLanguages = QLocale::system().uiLanguages()}))
{
    // The browser profile started the engine and its first helper, which has the allocator
    // setting now and passes it to every renderer it forks.
    FreedMemory::engineHelpersStarted();
    // A further account's pages download into the same list, which says whose they are.
    connect(m_accountProfiles.get(), &AccountProfiles::profileMade, m_downloads.get(),
            [downloads = m_downloads.get()](const QString &, QWebEngineProfile *profile) {
                downloads->watch(*profile);
            });
    m_downloads->setAccountNamer([this](const QWebEngineProfile *profile) {
        const auto account = m_accounts->account(m_accountProfiles->accountOf(profile));
        return account ? AccountRules::title(*account) : QString();
    });
    // The proxy in force reaches every profile's requests from their first on, and after each
    // change: the browser's, each account's and the analytics page's, however late they are made.
    m_engineProxyRefresh->addProfile(m_browserProfile.get());
    connect(m_accountProfiles.get(), &AccountProfiles::profileMade, m_engineProxyRefresh.get(),
            [refresh = m_engineProxyRefresh.get()](const QString &, QWebEngineProfile *profile) {
                refresh->addProfile(profile);
            });
    connect(m_accountProfiles.get(), &AccountProfiles::profileGoing, m_engineProxyRefresh.get(),
            [refresh = m_engineProxyRefresh.get()](const QString &, QWebEngineProfile *profile) {
                refresh->removeProfile(profile);
            });
    connect(m_analyticsView.get(), &AnalyticsHiddenView::profileMade, m_engineProxyRefresh.get(),
            &EngineProxyRefresh::addProfile);
    connect(m_proxy.get(), &ProxySetup::applied, m_engineProxyRefresh.get(),
            qOverload<>(&EngineProxyRefresh::refresh));
    m_proxy->answerSignIns(*m_network);
    // Redirects are followed by the client for every request of the application.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

    // Settings changed anywhere (settings or consent dialog) reach the appearance and the
    // analytics switch here.
    connect(m_settingsManager.get(), &SettingsManager::settingsChanged, this,
            [this, previous = m_settingsManager->settings()](const AppSettings &settings) mutable {
                if (settings.AppTheme != previous.AppTheme)
                    WindowAppearance::applyWindowTheme(settings.AppTheme);
                if (settings.AnalyticsEnabled != previous.AnalyticsEnabled) {
                    const bool on = AppSettings::isOn(settings.AnalyticsEnabled);
                    // On: the page is loading again before the manager configures it anew.
                    if (on)
                        m_analyticsView->setAnalyticsOn(true);
                    m_analyticsManager->setEnabled(on);
                    if (!on)
                        m_analyticsView->setAnalyticsOn(false);
                }
                if (settings.LibraryFolder != previous.LibraryFolder)
                    m_library->setFolder(settings.LibraryFolder.value_or(
                        ConversationLibrary::defaultFolder(m_services.folders)));
                if (AppSettings::isOn(settings.StartAtLogin) != AppSettings::isOn(previous.StartAtLogin))
                    applyStartAtLogin(AppSettings::isOn(settings.StartAtLogin));
                applyBackgroundSettings(settings);
                previous = settings;
            });
    if (qApp) {
        m_keyMonitor = new KeyMonitor(this);
        qApp->installEventFilter(m_keyMonitor);
        connect(m_keyMonitor, &KeyMonitor::toggleURLMode, this, &NimbrelApp::toggleURLModeRequested);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            m_analyticsManager->trackAppEnd();
            qApp->removeEventFilter(m_keyMonitor);
        });
        // The user coming back to the program, through whichever of its windows, asks for fresh
        // status; the main window's own activation needs no second trigger, since the
        // coordinator would drop it as a repeat.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                m_refreshCoordinator->forceKick();
        });
        if (const auto icon = m_services.resources.path(QStringLiteral("icons/nimbrel"),
                                                        QStringLiteral("svg")))
            QApplication::setWindowIcon(QIcon(*icon));
    }
}

NimbrelApp::~NimbrelApp()
{
    m_tray.reset();
    // Nothing may be left waiting on what goes now: a tick loop asleep wakes and ends, a
    // check waiting on a reply goes on with a failure, and what it asks next fails at once.
    m_clock->stop();
    m_http->shutDown();
    delete m_mainWindow;
}

void NimbrelApp::showMainWindow()
{
    ensureMainWindow();
    m_mainWindow->show();
    StartupTrace::mark("window-shown");
}

void NimbrelApp::startHidden()
{
    ensureMainWindow();
    // Started hidden, the tray is the only way back: it comes at once.
    ensureTray();
    if (!m_tray) {
        qWarning("nimbrel: no system tray to start hidden in; the window is shown");
        m_mainWindow->show();
    }
}

void NimbrelApp::ensureMainWindow()
{
    if (!m_mainWindow) {
        WindowAppearance::applyWindowTheme(m_settingsManager->settings().AppTheme);
        // Before the first window appears: the analytics switch is set directly from the
        // settings (no side effects of switching), then the start of the run is logged.
        m_analyticsManager->setEnabledDirectly(
            AppSettings::isOn(m_settingsManager->settings().AnalyticsEnabled));
        // A fresh profile has not been asked yet: nothing may leave before the answer.
        if (m_services.preferences->boolValue(PreferenceKeys::analyticsConsentShown) != std::optional(true))
            m_analyticsManager->holdUntilConsent();
        m_analyticsManager->trackAppStart();
        m_mainWindow = createMainWindow();
        // Once the first page has settled: files changed while the program was not running
        // are found, without holding up the start.
        connect(&m_mainWindow->controller(), &MainWindowController::firstPageSettled, m_library.get(),
                &ConversationLibrary::rescan, Qt::SingleShotConnection);
        // With the window shown, the tray (which asks the desktop over the session bus whether
        // it has one, and registers with it) waits for the first page too.
        connect(&m_mainWindow->controller(), &MainWindowController::firstPageSettled, this,
                &NimbrelApp::ensureTray, Qt::SingleShotConnection);
        connect(&m_mainWindow->controller(), &MainWindowController::firstPageSettled, this,
                &FreedMemory::returnOwnFromNowOn, Qt::SingleShotConnection);
        applyBackgroundSettings(m_settingsManager->settings());
    }
}

void NimbrelApp::ensureTray()
{
    if (m_tray || !m_mainWindow || !qApp || !TrayIcon::isAvailable())
        return;
    MainWindow &window = *m_mainWindow;
    m_tray = std::make_unique<TrayIcon>(TrayIcon::Parts{.window = window,
                                                        .sites = *m_siteListManager,
                                                        .badges = window.badges(),
                                                        .icons = window.serviceIcons(),
                                                        .settings = *m_settingsManager});
    connect(m_tray.get(), &TrayIcon::serviceChosen, &window,
            [&window](int index) { window.showServiceInFront(index, OpenOrigin::serviceShortcut); });
    window.pageCapabilities().notifier().useTrayIcon(&m_tray->icon());
    connect(m_tray.get(), &TrayIcon::showWindowRequested, this, [this] { activate(std::nullopt); });
    // Closing the window hides it from now on, where the settings say so.
    applyBackgroundSettings(m_settingsManager->settings());
}

void NimbrelApp::applyStartAtLogin(bool start)
{
    const AutostartEntry entry = AutostartEntry::standard();
    if (entry.setPresent(start))
        return;
    qWarning("nimbrel: the autostart entry %s could not be %s", qPrintable(entry.path()),
             start ? "written" : "removed");
    // The setting says what the desktop will do: as the entry is, not as asked. On the next
    // turn, as the settings are being handed round now.
    QMetaObject::invokeMethod(
        this,
        [this, present = entry.isPresent()] {
            AppSettings settings = m_settingsManager->settings();
            settings.StartAtLogin = present ? QStringLiteral("On") : QStringLiteral("Off");
            m_settingsManager->update(settings);
        },
        Qt::QueuedConnection);
}

void NimbrelApp::applyBackgroundSettings(const AppSettings &settings)
{
    if (!m_mainWindow)
        return;
    // With a tray to come back from, closing the window only hides it, and only the tray's
    // Quit (or the menu's) ends the process: a pop-up closing behind a hidden window must not.
    const bool background = m_tray && AppSettings::isOn(settings.KeepRunningInBackground);
    m_mainWindow->setHidesOnClose(background);
    if (qApp)
        QGuiApplication::setQuitOnLastWindowClosed(!background);
}

void NimbrelApp::activate(const std::optional<QUrl> &address)
{
    showMainWindow();
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    if (address)
        m_mainWindow->controller().openInURLMode(*address, OpenOrigin::commandLine);
}

namespace {

QString serviceIconsFolder(const AppFolders &folders)
{
    const QString data = folders.nimbrelData();
    return data.isEmpty() ? QString() : data + QStringLiteral("/icons");
}

} // namespace

MainWindow *NimbrelApp::createMainWindow()
{
    auto *controller = new MainWindowController({
        .preferences = *m_services.preferences,
        .analytics = *m_analyticsManager,
        .sites = *m_siteListManager,
        .updates = *m_appUpdateManager,
        .notifications = *m_pushDeviceManager,
        .settings = *m_settingsManager,
        .refresh = *m_refreshCoordinator,
        .http = *m_http,
        .folders = m_services.folders,
        .endpoints = m_endpoints,
        .clock = *m_clock,
    });
    auto *window = new MainWindow({
        .controller = *controller,
        .profiles = *m_accountProfiles,
        .accounts = *m_accounts,
        .notifications = *m_pushDeviceManager,
        .analytics = *m_analyticsManager,
        .analyticsView = *m_analyticsView,
        .endpoints = m_endpoints,
        .toolbar =
            {
                .sites = *m_siteListManager,
                .updates = *m_appUpdateManager,
                .settings = *m_settingsManager,
                .analytics = *m_analyticsManager,
                .preferences = *m_services.preferences,
                .endpoints = m_endpoints,
                .resources = m_services.resources,
            },
        .sheets =
            {
                .settings = *m_settingsManager,
                .themes = *m_themeManager,
                .analytics = *m_analyticsManager,
                .notifications = *m_pushDeviceManager,
                .preferences = *m_services.preferences,
                .http = *m_http,
                .endpoints = m_endpoints,
                .resources = m_services.resources,
                .runningVersion = m_appUpdateManager->currentAppVersion(),
                .sitePermissions = m_sitePermissions.get(),
                .defaultLibraryFolder = ConversationLibrary::defaultFolder(m_services.folders),
                .proxy = m_proxy.get(),
            },
        .downloads = *m_downloads,
        .zoomFile = QDir(m_services.folders.nimbrelData()).filePath(QStringLiteral("zoom.json")),
        .sitePermissions = *m_sitePermissions,
        .serviceIconsFolder = serviceIconsFolder(m_services.folders),
        .library = *m_library,
        .spelling = m_spellChecking.get(),
    });
    // The window's decisions go with the window.
    controller->setParent(window);
    connect(this, &NimbrelApp::toggleURLModeRequested, controller, &MainWindowController::toggleURLMode);
    return window;
}
