/*
 * Keeps the selector's chosen entry in step with the site list, the accounts, first use and URL
 * mode, and opens its page. A pick by the user runs from showEntry through choose and
 * selectService to openEntry; a changed site list enters at syncSelection and may join at choose.
 * URL mode is switched in AppState, whose signal calls back into urlModeChanged, so the methods
 * that switch it are re-entered while they run.
 */
#include "services/serviceselection.h"

#include "accounts/accountbook.h"
#include "analytics/analyticsmanager.h"
#include "app/appstate.h"
#include "browser/navigation.h"
#include "platform/preferences.h"
#include "services/sitelistmanager.h"

#include <utility>

ServiceSelection::ServiceSelection(SiteListManager &sites, AppState &state, BrowserOpener open,
                                   Preferences &preferences, AnalyticsManager &analytics, QObject *parent)
    : QObject(parent)
    , m_sites(sites)
    , m_state(state)
    , m_open(std::move(open))
    , m_preferences(preferences)
    , m_analytics(analytics)
{
    connect(&m_sites, &SiteListManager::sitesChanged, this, &ServiceSelection::syncSelection);
    connect(&m_state, &AppState::isFirstUseChanged, this, &ServiceSelection::firstUseChanged);
    connect(&m_state, &AppState::isURLModeChanged, this, &ServiceSelection::urlModeChanged);
    // The signals tell only of later changes, so the first selection is made here. No account book
    // can be set yet, and entries() has to work without one.
    syncSelection();
}

void ServiceSelection::setAccounts(AccountBook *accounts)
{
    m_accounts = accounts;
    connect(accounts, &AccountBook::accountsChanged, this, [this] {
        // A removed account's entry is no longer there to stay on.
        if (m_selectedSiteID && !findSelectorEntry(entries(), *m_selectedSiteID))
            choose(m_state.savedServiceName(m_sites.sites()));
        emit changed();
    });
    emit changed();
}

QList<SelectorEntry> ServiceSelection::entries() const
{
    const QList<Site> offered = offeredSites(m_sites.sites());
    return m_accounts ? m_accounts->entriesFor(offered) : selectorEntries(offered, {});
}

void ServiceSelection::firstUseChanged()
{
    // Only entering first use clears the choice; leaving it is merely announced.
    if (m_state.isFirstUse()) {
        m_selectedSiteID.reset();
        m_includeServicePlaceholder = true;
    }
    emit changed();
}

void ServiceSelection::urlModeChanged()
{
    if (m_state.isURLMode()) {
        enterURLMode();
    } else if (!m_exitingURLMode) {
        // Switched off from outside (the shortcut): leave as Escape does. When Escape itself
        // switched it off, running the exit twice would lose the restored service.
        m_urlBarEditing = false;
        exitURLMode();
    }
}

void ServiceSelection::choose(const std::optional<QString> &id, OpenOrigin origin)
{
    // Choosing the current entry again announces it but does not load its page again.
    if (id == m_selectedSiteID) {
        emit changed();
        return;
    }
    m_selectedSiteID = id;
    selectService(id, origin);
    emit changed();
}

void ServiceSelection::syncSelection()
{
    const auto saved = m_state.savedServiceName(m_sites.sites());
    // With no remembered service, a choice already made is kept unless this is first use.
    if (!saved) {
        m_includeServicePlaceholder = true;
        if (m_state.isFirstUse())
            m_selectedSiteID.reset();
        emit changed();
        return;
    }
    m_includeServicePlaceholder = false;
    // An account of the remembered service chosen this run stays chosen while it is listed.
    if (const auto shown = m_selectedSiteID ? findSelectorEntry(entries(), *m_selectedSiteID) : std::nullopt;
        shown && !shown->accountId.isEmpty() && shown->site.service == *saved) {
        emit changed();
        return;
    }
    // choose() returns early when the service is already selected and would leave the old account
    // and address in place, so both are set here first.
    m_state.setSelectedAccountID(QString());
    m_state.setSelectedSiteURL(siteStartAddress(m_sites.sites(), *saved).value_or(QUrl()));
    choose(saved);
}

void ServiceSelection::selectService(const std::optional<QString> &id, OpenOrigin origin)
{
    if (!id)
        return;
    m_includeServicePlaceholder = false;
    // An id that is not listed is remembered as it stands, but it is neither tracked nor opened.
    const auto entry = findSelectorEntry(entries(), *id);
    // The service is remembered for the next start, whichever of its accounts is chosen.
    m_preferences.setString(PreferenceKeys::siteIndex, entry ? entry->site.service : *id);
    if (!entry || !siteStartAddress(m_sites.sites(), entry->site.service))
        return;
    m_analytics.trackServiceSelected(entry->site.service);
    openEntry(*id, origin);
}

void ServiceSelection::showServiceAt(int index, OpenOrigin origin)
{
    // The index counts services here and entries in showEntryAt. If the entries are two for
    // service A and then B, index 1 is B here but A's second entry there.
    const QList<Site> sites = offeredSites(m_sites.sites());
    if (m_state.isFirstUse() || index < 0 || index >= sites.size())
        return;
    showEntry(sites.at(index).service, origin);
}

void ServiceSelection::showEntryAt(int index, OpenOrigin origin)
{
    const QList<SelectorEntry> all = entries();
    if (m_state.isFirstUse() || index < 0 || index >= all.size())
        return;
    showEntry(selectorEntryId(all.at(index)), origin);
}

void ServiceSelection::showEntry(const QString &id, OpenOrigin origin)
{
    if (m_state.isURLMode()) {
        // Leaving URL mode brings back the entry chosen before it; for another one, that
        // detour would show (and perhaps load again) a page only to leave it at once.
        if (m_state.urlModeRestoredSiteID() != id)
            m_state.setUrlModeRestoredSiteID(std::nullopt);
        // The signal runs exitURLMode before this call returns. If the restored entry is `id`, the
        // exit opens it and choose() below finds nothing to change; if it was cleared, the
        // selection is empty and choose() does the opening. Either way the page is opened once.
        m_state.setIsURLMode(false);
    }
    m_urlBarEditing = false;
    choose(id, origin);
}

void ServiceSelection::enterURLMode()
{
    // Kept for exitURLMode, which selects and opens this entry again.
    m_state.setUrlModeRestoredSiteID(m_selectedSiteID);
    m_state.setUrlModeBarText(QString());
    beginURLEditing();
}

void ServiceSelection::beginURLEditing()
{
    // Set before both signals, so that their listeners already find editing on.
    m_urlBarEditing = true;
    emit changed();
    emit editingBegan();
}

void ServiceSelection::submitURL()
{
    // Text that yields no address is ignored, and URL mode and the typed text stay as they are.
    if (const auto url = normalizedTypedAddress(m_state.urlModeBarText()))
        m_open(*url, OpenOrigin::urlBar);
}

void ServiceSelection::exitURLMode()
{
    // Without the flag, the signal from switching the mode off would run this method again inside
    // itself; the inner run would use up the restored id and the outer one would then select
    // nothing.
    m_exitingURLMode = true;
    m_state.setIsURLMode(false);
    m_exitingURLMode = false;
    m_state.setUrlModeBarText(QString());
    m_urlBarEditing = false;
    const std::optional<QString> restored = m_state.urlModeRestoredSiteID();
    m_state.setUrlModeRestoredSiteID(std::nullopt);
    // Assigned directly because choose() would save the service and track it as a new selection;
    // coming back only needs its page opened.
    m_selectedSiteID = restored;
    emit changed();
    if (restored)
        openEntry(*restored, OpenOrigin::urlModeLeft);
}

void ServiceSelection::openEntry(const QString &id, OpenOrigin origin)
{
    // Looked up afresh, as the entry may have left the list since its id was kept; then nothing
    // opens and the account and address stay unchanged.
    const auto entry = findSelectorEntry(entries(), id);
    const auto url = entry ? siteStartAddress(m_sites.sites(), entry->site.service) : std::nullopt;
    if (!url)
        return;
    // Account and address are set before the opener is called, so whatever it runs reads the new
    // ones.
    m_state.setSelectedAccountID(entry->accountId);
    m_state.setSelectedSiteURL(*url);
    m_open(*url, origin);
}
