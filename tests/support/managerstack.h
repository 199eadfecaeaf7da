#pragma once

#include "analytics/analyticsmanager.h"
#include "app/endpoints.h"
#include "manualclock.h"
#include "notifications/pushdevicemanager.h"
#include "notifications/secretstore.h"
#include "platform/httpclient.h"
#include "platform/preferences.h"
#include "refresh/statusrefreshcoordinator.h"
#include "services/sitelistmanager.h"
#include "settings/settingsmanager.h"
#include "testhttpserver.h"
#include "testprofile.h"
#include "updates/appupdatemanager.h"

#include <QNetworkAccessManager>

#include <memory>

// The application's managers as the application object builds them, on a fresh profile,
// with every server address pointing at one scripted local server, secrets in memory, a
// hand-moved clock and analytics that send nothing. Members are built in the order listed,
// each from the ones before it.
class ManagerStack
{
    bool m_started = false; // first: the server starts before the addresses are made

public:
    // The application as `platform` describes it; the build's own unless told otherwise.
    explicit ManagerStack(const Platform &platform = Platform::current());
    // As the application quits: nothing is left waiting on a reply or a sleep.
    ~ManagerStack();

    // Whether the local server is listening; check it first (QVERIFY(stack.started())).
    bool started() const { return m_started; }

    TestHttpServer server;
    TestProfile profile;
    AppFolders folders = profile.folders();
    BuildSettings buildSettings;
    Endpoints endpoints;
    QNetworkAccessManager network;
    HttpClient http{network};
    std::unique_ptr<Preferences> preferences;
    SecretStore secrets{QStringLiteral("Nimbrel tests"), SecretStore::Backend::memoryOnly};
    SettingsManager settings;
    SiteListManager sites;
    AppUpdateManager updates;
    PushDeviceManager notifications;
    AnalyticsManager analytics;
    ManualClock clock;
    StatusRefreshCoordinator refresh;
};
