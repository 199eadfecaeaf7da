#include "app/nimbrelapp.h"

#include "analytics/analyticsmanager.h"
#include "analytics/clientid.h"
#include "app/contentview.h"
#include "browser/webviewrepresentable.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "theme/thememanager.h"
#include "updates/appupdatemanager.h"

#include <QDateTime>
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
    , m_endpoints(m_services.buildSettings, m_services.resources.shortVersion())
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_settingsManager(std::make_unique<SettingsManager>(m_services.folders))
    , m_themeManager(std::make_unique<ThemeManager>(m_services.resources))
    , m_siteListManager(std::make_unique<SiteListManager>(m_services.folders, m_services.resources))
    , m_appUpdateManager(std::make_unique<AppUpdateManager>())
    , m_analyticsManager(std::make_unique<AnalyticsManager>(
          analyticsClientId(*m_services.preferences, currentHostAndUser(),
                            QDateTime::currentSecsSinceEpoch()),
          m_services.resources.shortVersion()))
    , m_browserProfile(WebViewRepresentable::createBrowserProfile())
{
    // Redirects are followed by the client for every request of the application.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NimbrelApp::~NimbrelApp()
{
    delete m_mainWindow;
}

void NimbrelApp::showMainWindow()
{
    if (!m_mainWindow)
        m_mainWindow = new ContentView(*this, *m_browserProfile);
    m_mainWindow->show();
}
