#pragma once

#include "services/sitelistmanager.h"
#include "updates/appupdatemanager.h"

#include <QObject>

class AnalyticsManager;
class AppState;
class SettingsManager;

// The menu's two checks, of the service list and of the application, and what a finished
// check's result does: its outcome is logged, a failure is said in an alert, anything else
// asks for its What's New sheet (which the window presents in its turn).
class UpdateChecks : public QObject
{
    Q_OBJECT

public:
    struct Managers
    {
        SiteListManager &sites;
        AppUpdateManager &updates;
        SettingsManager &settings;
        AnalyticsManager &analytics;
    };

    UpdateChecks(Managers managers, AppState &state, QObject *parent = nullptr);

    void checkList();
    void checkApp();

    void listCheckEnded(const SiteListManager::CheckResult &result);
    void appCheckEnded(const AppUpdateManager::CheckResult &result);

signals:
    // A check failed; `message` is said to the user as it is.
    void checkFailed(const QString &message);

private:
    Managers m_managers;
    AppState &m_state;
};
