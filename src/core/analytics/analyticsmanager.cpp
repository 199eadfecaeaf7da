#include "analytics/analyticsmanager.h"

#include <QMutexLocker>

AnalyticsManager::AnalyticsManager(QString clientId, std::optional<QString> appVersion, QObject *parent)
    : QObject(parent)
    , m_clientId(std::move(clientId))
    , m_appVersion(appVersion.value_or(QStringLiteral("0.0.0")))
    , m_sessionStartTime(QDateTime::currentDateTimeUtc())
{
}

void AnalyticsManager::setEnabledDirectly(bool enabled)
{
    QMutexLocker locker(&m_lock);
    m_enabled = enabled;
}

void AnalyticsManager::setEnabled(bool enabled)
{
    QMutexLocker locker(&m_lock);
    m_enabled = enabled;
    if (!enabled)
        m_preInitQueue.clear();
}

bool AnalyticsManager::isEnabled() const
{
    QMutexLocker locker(&m_lock);
    return m_enabled;
}

QList<AnalyticsEvent> AnalyticsManager::heldEvents() const
{
    QMutexLocker locker(&m_lock);
    return m_preInitQueue;
}

void AnalyticsManager::track(const QString &name, const QVariantMap &params)
{
    // No analytics page is connected yet, so every event waits in the holding queue.
    QMutexLocker locker(&m_lock);
    m_preInitQueue.append({name, params});
}

void AnalyticsManager::trackEvent(const char *name, const char *category, const char *action,
                                  const std::optional<QString> &label, QVariantMap extra)
{
    if (!isEnabled())
        return;
    extra.insert(QStringLiteral("event_category"), QString::fromLatin1(category));
    extra.insert(QStringLiteral("event_action"), QString::fromLatin1(action));
    if (label && !label->isEmpty())
        extra.insert(QStringLiteral("event_label"), *label);
    track(QString::fromLatin1(name), extra);
}

void AnalyticsManager::trackNavigation(const QString &label, const char *action, const char *eventName)
{
    trackEvent(eventName, "navigation", action, label);
}

void AnalyticsManager::trackAppStart() { trackEvent("app_start", "application", "start", QStringLiteral("Nimbrel")); }

void AnalyticsManager::trackAppEnd()
{
    const qint64 seconds = m_sessionStartTime.msecsTo(QDateTime::currentDateTimeUtc()) / 1000;
    trackEvent("app_end", "application", "end", QStringLiteral("Nimbrel"),
               {{QStringLiteral("session_duration_seconds"), seconds}});
}

void AnalyticsManager::trackUICreated() { trackEvent("ui_created", "application", "create", QStringLiteral("MainWindow")); }
void AnalyticsManager::trackRegistrationSuccess() { trackEvent("registration_success", "user", "success", QStringLiteral("Profile")); }
void AnalyticsManager::trackProfileDeleted() { trackEvent("profile_deleted", "user", "remove", QStringLiteral("Profile")); }
void AnalyticsManager::trackPageView(const QString &url) { trackNavigation(url, "view", "page_view"); }
void AnalyticsManager::trackFirstUse() { trackEvent("first_use", "user", "first_use", QStringLiteral("Nimbrel")); }
void AnalyticsManager::trackButtonClick(const QString &label) { trackNavigation(label, "click", "button_click"); }
void AnalyticsManager::trackMenuOpen() { trackEvent("menu_open", "menu", "open", QStringLiteral("MainMenu")); }
void AnalyticsManager::trackMenuClick(const QString &label) { trackEvent("menu_click", "menu", "click", label); }
void AnalyticsManager::trackListUpdateCheck(const std::optional<QString> &result) { trackEvent("update_check_list", "system", "check", result); }
void AnalyticsManager::trackAppUpdateCheck(const std::optional<QString> &result) { trackEvent("update_check_app", "system", "check", result); }
void AnalyticsManager::trackServiceSelected(const QString &service) { trackEvent("service_selected", "service", "select", service); }
void AnalyticsManager::trackAnalyticsToggled(bool enabled) { trackEvent("analytics_toggled", "settings", enabled ? "enable" : "disable", std::nullopt); }
void AnalyticsManager::trackSettingsChanged() { trackEvent("settings_changed", "settings", "update", QStringLiteral("Settings")); }
void AnalyticsManager::trackDonationClick() { trackEvent("donation_click", "user", "click", QStringLiteral("PayPal")); }
