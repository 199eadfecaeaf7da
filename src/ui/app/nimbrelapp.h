#pragma once

#include "app/mainwindow.h"
#include "app/endpoints.h"
#include "platform/appfolders.h"
#include "platform/buildsettings.h"
#include "platform/packageresources.h"
#include "platform/platform.h"
#include "platform/preferences.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AccountBook;
class AccountProfiles;
class AnalyticsHiddenView;
class TrayIcon;
struct AppSettings;
class AnalyticsManager;
class AnalyticsNativeCollect;
class AnalyticsPageBridge;
class Clock;
class HttpClient;
class KeyMonitor;
class QMainWindow;
class PushDeviceManager;
class ProxySetup;
class SecretStore;
class StatusRefreshCoordinator;
class AppUpdateManager;
class ConversationLibrary;
class DownloadCoordinator;
class EngineProxyRefresh;
class DownloadListModel;
class QNetworkAccessManager;
class QWebEngineProfile;
class PersonalDictionary;
class SettingsManager;
class SpellChecking;
class SiteListManager;
class SitePermissionStore;
class ThemeManager;

// The process's application object: creates the shared managers once and shows the main
// window.
class NimbrelApp : public QObject
{
    Q_OBJECT

public:
    // Where the application finds its configuration, files and stored state.
    struct Services
    {
        BuildSettings buildSettings;
        PackageResources resources;
        AppFolders folders;
        std::unique_ptr<Preferences> preferences;
        // Tests keep secrets in memory instead of the user's secret store.
        bool platformSecretStore = true;
        // Tests run the application as another platform describes it.
        Platform platform = Platform::current();

        static Services standard();
    };

    explicit NimbrelApp(Services services, QObject *parent = nullptr);
    ~NimbrelApp() override;

    void showMainWindow();
    // `--hidden`: the window is made but stays hidden, with the tray icon to bring it; without
    // a tray it is shown after all (and the log says why).
    void startHidden();
    // Another start asked for the window: it comes forward, and opens `address` in URL mode
    // when one was given (after first use).
    void activate(const std::optional<QUrl> &address);

    const Endpoints &endpoints() const { return m_endpoints; }
    Preferences &preferences() { return *m_services.preferences; }
    QNetworkAccessManager &network() { return *m_network; }
    HttpClient &http() { return *m_http; }
    const AppFolders &folders() const { return m_services.folders; }
    const PackageResources &resources() const { return m_services.resources; }
    SettingsManager &settingsManager() { return *m_settingsManager; }
    ThemeManager &themeManager() { return *m_themeManager; }
    SiteListManager &siteListManager() { return *m_siteListManager; }
    AppUpdateManager &appUpdateManager() { return *m_appUpdateManager; }
    AnalyticsManager &analyticsManager() { return *m_analyticsManager; }
    AnalyticsPageBridge &analyticsBridge() { return *m_analyticsBridge; }
    AnalyticsHiddenView &analyticsView() { return *m_analyticsView; }
    PushDeviceManager &pushDeviceManager() { return *m_pushDeviceManager; }
    ProxySetup &proxySetup() { return *m_proxy; }
    EngineProxyRefresh &engineProxyRefresh() { return *m_engineProxyRefresh; }
    SitePermissionStore &sitePermissions() { return *m_sitePermissions; }
    AccountBook &accounts() { return *m_accounts; }
    AccountProfiles &accountProfiles() { return *m_accountProfiles; }
    StatusRefreshCoordinator &refreshCoordinator() { return *m_refreshCoordinator; }
    // The pages' downloads (not the application's own update download).
    DownloadCoordinator &downloads() { return *m_downloads; }
    ConversationLibrary &library() { return *m_library; }
    SpellChecking &spellChecking() { return *m_spellChecking; }
    PersonalDictionary &personalDictionary() { return *m_personalDictionary; }
    MainWindow *mainWindow() const { return m_mainWindow; }
    // The icon in the desktop's tray; null where the desktop has none.
    TrayIcon *tray() const { return m_tray.get(); }

signals:
    // Control+Shift+U anywhere in the application.
    void toggleURLModeRequested();

private:
    MainWindow *createMainWindow();
    void ensureMainWindow();
    void ensureTray();
    void applyBackgroundSettings(const AppSettings &settings);
    // Writes or removes the autostart entry; where that fails, the setting follows the entry.
    void applyStartAtLogin(bool start);

    Services m_services;
    Endpoints m_endpoints;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<SettingsManager> m_settingsManager;
    std::unique_ptr<ThemeManager> m_themeManager;
    std::unique_ptr<SiteListManager> m_siteListManager;
    std::unique_ptr<AppUpdateManager> m_appUpdateManager;
    std::unique_ptr<AnalyticsPageBridge> m_analyticsBridge;
    std::unique_ptr<AnalyticsNativeCollect> m_analyticsDirect;
    std::unique_ptr<AnalyticsManager> m_analyticsManager;
    std::unique_ptr<AnalyticsHiddenView> m_analyticsView;
    std::unique_ptr<SecretStore> m_secrets;
    // In force before the browser's profile and the first request.
    std::unique_ptr<ProxySetup> m_proxy;
    std::unique_ptr<PushDeviceManager> m_pushDeviceManager;
    std::unique_ptr<SitePermissionStore> m_sitePermissions;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<StatusRefreshCoordinator> m_refreshCoordinator;
    // The browser's profile outlives every page that uses it; windows are deleted first.
    std::unique_ptr<QWebEngineProfile> m_browserProfile;
    std::unique_ptr<AccountBook> m_accounts;
    // Each further account's profile; they too outlive the windows.
    std::unique_ptr<AccountProfiles> m_accountProfiles;
    // Its pages are on the profiles above, so it goes first.
    std::unique_ptr<EngineProxyRefresh> m_engineProxyRefresh;
    std::unique_ptr<DownloadListModel> m_downloadList;
    std::unique_ptr<DownloadCoordinator> m_downloads;
    std::unique_ptr<ConversationLibrary> m_library;
    std::unique_ptr<PersonalDictionary> m_personalDictionary;
    std::unique_ptr<SpellChecking> m_spellChecking;
    QPointer<MainWindow> m_mainWindow;
    std::unique_ptr<TrayIcon> m_tray;
    KeyMonitor *m_keyMonitor = nullptr;
};
