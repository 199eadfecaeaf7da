/*
 * Keeps one window's state and signals real changes only: a setter compares, stores, then emits,
 * so a slot called by the signal already reads the new value. Most of the state lives in memory;
 * the first-use flag is also written to the preferences, and leaving first use leads on to
 * analytics and the consent sheet.
 */
#include "app/appstate.h"

#include "analytics/analyticsmanager.h"
#include "platform/preferences.h"

namespace {

// Assigns and reports whether anything changed, so each setter emits only on a change.
template<typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// With no stored flag the application counts as being in first use.
AppState::AppState(Preferences &preferences, AnalyticsManager &analytics, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_analytics(analytics)
    , m_isFirstUse(preferences.boolValue(PreferenceKeys::firstUse).value_or(true))
{}

void AppState::setCanGoBack(bool value)
{
    if (assign(m_canGoBack, value))
        emit canGoBackChanged();
}
void AppState::setCanGoForward(bool value)
{
    if (assign(m_canGoForward, value))
        emit canGoForwardChanged();
}
void AppState::setIsLoading(bool value)
{
    if (assign(m_isLoading, value))
        emit isLoadingChanged();
}
void AppState::setCurrentURL(const QUrl &value)
{
    if (assign(m_currentURL, value))
        emit currentURLChanged();
}
void AppState::setTitle(const QString &value)
{
    if (assign(m_title, value))
        emit titleChanged();
}
// Only the address is compared and signalled; the account set beforehand has no signal of its own.
void AppState::setSelectedSiteURL(const QUrl &value)
{
    if (assign(m_selectedSiteURL, value))
        emit selectedSiteURLChanged();
}
void AppState::setIsURLMode(bool value)
{
    if (assign(m_isURLMode, value))
        emit isURLModeChanged();
}
void AppState::setUrlModeBarText(const QString &value)
{
    if (assign(m_urlModeBarText, value))
        emit urlModeBarTextChanged();
}
// No id and an empty id are different values here, so going from one to the other emits.
void AppState::setUrlModeRestoredSiteID(const std::optional<QString> &value)
{
    if (assign(m_urlModeRestoredSiteID, value))
        emit urlModeRestoredSiteIDChanged();
}
void AppState::setShowAbout(bool value)
{
    if (assign(m_showAbout, value))
        emit showAboutChanged();
}
void AppState::setShowOlderEngineNotice(bool value)
{
    if (assign(m_showOlderEngineNotice, value))
        emit showOlderEngineNoticeChanged();
}
void AppState::setShowSettings(bool value)
{
    if (assign(m_showSettings, value))
        emit showSettingsChanged();
}
void AppState::setShowNotifications(bool value)
{
    if (assign(m_showNotifications, value))
        emit showNotificationsChanged();
}
void AppState::setShowAnalyticsConsent(bool value)
{
    if (assign(m_showAnalyticsConsent, value))
        emit showAnalyticsConsentChanged();
}

void AppState::setActiveWhatsNew(const std::optional<WhatsNewContext> &value)
{
    // Contexts are identified by their id: a new context is a change even with equal content.
    const auto idOf = [](const std::optional<WhatsNewContext> &c) { return c ? c->id : QUuid(); };
    // No context and a context with a null id both give QUuid(), so has_value() is compared too to
    // tell them apart.
    if (idOf(m_activeWhatsNew) == idOf(value) && m_activeWhatsNew.has_value() == value.has_value())
        return;
    m_activeWhatsNew = value;
    emit activeWhatsNewChanged();
}

void AppState::setFirstUse(bool value)
{
    if (value == m_isFirstUse)
        return;
    // Preference and field are both updated before the signal, so observers find them in
    // agreement.
    m_preferences.setBool(PreferenceKeys::firstUse, value);
    m_isFirstUse = value;
    emit isFirstUseChanged();

    if (value) {
        // Returning to first use forgets the remembered service as well as the current selection,
        // so savedServiceName finds nothing afterwards.
        m_preferences.remove(PreferenceKeys::siteIndex);
        setSelectedSiteURL(QUrl());
        return;
    }
    m_analytics.trackFirstUse();
    // Only a stored true keeps the sheet away; a missing entry and a stored false both show it.
    if (m_preferences.boolValue(PreferenceKeys::analyticsConsentShown) != std::optional(true))
        setShowAnalyticsConsent(true);
}

std::optional<QString> AppState::savedServiceName(const QList<Site> &sites) const
{
    const auto saved = m_preferences.stringValue(PreferenceKeys::siteIndex);
    // An entry that may not load is not offered, so a remembered one counts as gone.
    if (!saved || !siteStartAddress(sites, *saved))
        return std::nullopt;
    return saved;
}
