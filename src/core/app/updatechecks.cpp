/*
 * Runs the site list check and the application check as coroutines and routes each result. A check
 * starts in checkList() or checkApp() and returns at once; its result comes back later to the
 * matching ended method. That method logs the outcome, then either emits checkFailed or hands a
 * What's New context to the application state.
 */
#include "app/updatechecks.h"

#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "app/toolbarmodel.h"
#include "settings/settingsmanager.h"

#include <QPointer>

#include <qcorotask.h>

// Managers holds references, so copying it copies no manager: all four, and the state, must
// outlive this object.
UpdateChecks::UpdateChecks(Managers managers, AppState &state, QObject *parent)
    : QObject(parent)
    , m_managers(managers)
    , m_state(state)
{}

void UpdateChecks::checkList()
{
    // The result arrives after this method has returned, when the object may be gone; the guarded
    // pointer is then null and the result is dropped.
    QPointer<UpdateChecks> self(this);
    QCoro::connect(m_managers.sites.checkForUpdates(m_managers.settings.settings().SitesSourceUrl), this,
                   [self](const SiteListManager::CheckResult &result) {
                       if (self)
                           self->listCheckEnded(result);
                   });
}

void UpdateChecks::checkApp()
{
    QPointer<UpdateChecks> self(this);
    QCoro::connect(m_managers.updates.checkForUpdates(), this,
                   [self](const AppUpdateManager::CheckResult &result) {
                       if (self)
                           self->appCheckEnded(result);
                   });
}

void UpdateChecks::listCheckEnded(const SiteListManager::CheckResult &result)
{
    // Logged before the branch, so that failed checks are counted as well.
    m_managers.analytics.trackListUpdateCheck(ToolbarModel::outcomeLabel(result.kind));
    if (result.kind == SiteListManager::CheckResult::networkError)
        emit checkFailed(result.message);
    else
        m_state.setActiveWhatsNew(ToolbarModel::whatsNewContextFor(result));
}

void UpdateChecks::appCheckEnded(const AppUpdateManager::CheckResult &result)
{
    m_managers.analytics.trackAppUpdateCheck(ToolbarModel::outcomeLabel(result.kind));
    // The failure has to be sorted out first: whatsNewContextFor() does not look for it and would
    // build a sheet that merely shows no update.
    if (result.kind == AppUpdateManager::CheckResult::networkError)
        emit checkFailed(result.message);
    else
        m_state.setActiveWhatsNew(ToolbarModel::whatsNewContextFor(result));
}
