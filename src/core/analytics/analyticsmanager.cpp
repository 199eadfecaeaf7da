/*
 * Decides for each usage event whether it is held, sent through the analytics page, sent directly
 * or dropped. An event passes the on/off switch, then the consent hold, then waits for the page in
 * m_preInitQueue, and dispatch() picks the route. Page callbacks move the state on: ready sends
 * the configuration, configured releases the queue, verified ends the watch that otherwise
 * switches to direct sending. The flags and lists share m_lock, which is not recursive, so methods
 * release it before they call the page, the sender or another method that locks.
 */
#include "analytics/analyticsmanager.h"

#include "analytics/analyticsnativecollect.h"
#include "analytics/analyticspagebridge.h"

#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

AnalyticsManager::AnalyticsManager(QString clientId, std::optional<QString> appVersion,
                                   AnalyticsPageBridge *page, AnalyticsNativeCollect *direct, QObject *parent)
    : QObject(parent)
    , m_clientId(std::move(clientId))
    , m_appVersion(appVersion.value_or(QStringLiteral("0.0.0")))
    , m_sessionStartTime(QDateTime::currentDateTimeUtc())
    , m_page(page)
    , m_direct(direct)
{}

void AnalyticsManager::setEnabledDirectly(bool enabled)
{
    QMutexLocker locker(&m_lock);
    m_enabled = enabled;
}

// Turning it off empties all three lists, so events still waiting are not sent after a later
// switch-on. A repeated call with true changes nothing, as only the step from off to on configures
// the page again.
void AnalyticsManager::setEnabled(bool enabled)
{
    QMutexLocker locker(&m_lock);
    const bool wasEnabled = m_enabled;
    m_enabled = enabled;
    if (!enabled) {
        m_preInitQueue.clear();
        m_pendingVerificationEvents.clear();
        m_heldForConsent.clear();
        return;
    }
    const bool configured = m_webViewConfigured;
    locker.unlock();
    if (!wasEnabled && configured) {
        // Back on after the page was handled: start unverified again and configure anew.
        resetVerification();
        sendConfiguration();
    }
}

bool AnalyticsManager::isNativeFallbackActive() const
{
    QMutexLocker locker(&m_lock);
    return m_nativeFallbackActive;
}

void AnalyticsManager::resetVerification()
{
    QMutexLocker locker(&m_lock);
    m_collectVerified = false;
    m_nativeFallbackActive = false;
    m_collectVerificationScheduled = false;
    m_pendingVerificationEvents.clear();
}

void AnalyticsManager::sendConfiguration()
{
    if (m_page)
        m_page->sendConfiguration(m_clientId, {{QStringLiteral("app_version"), m_appVersion}});
}

void AnalyticsManager::startWebView()
{
    {
        QMutexLocker locker(&m_lock);
        if (m_webViewStarted || !m_page)
            return;
        m_webViewStarted = true;
    }
    QPointer<AnalyticsManager> self(this);
    m_page->setCallbacks(
        [self] {
            if (self)
                self->handleWebViewReady();
        },
        [self] {
            if (self)
                self->handleWebViewConfigured();
        },
        [self] {
            if (self)
                self->handleCollectVerified();
        });
    // The page may have become ready before the callbacks were set. Should it report ready as
    // well, m_webViewConfigured makes the second call return at once.
    if (m_page->isReady())
        handleWebViewReady();
}

void AnalyticsManager::handleWebViewReady()
{
    QMutexLocker locker(&m_lock);
    if (m_webViewConfigured)
        return;
    // Set as soon as the page is ready, not when it has taken the configuration: from here on
    // track() no longer queues.
    m_webViewConfigured = true;
    const bool enabled = m_enabled;
    locker.unlock();
    if (enabled) {
        sendConfiguration();
        return;
    }
    // Analytics is off, so what has gathered in the page and in the queue is thrown away;
    // setEnabled(true) sends the configuration later.
    if (m_page)
        m_page->clearPendingMessages();
    locker.relock();
    m_preInitQueue.clear();
}

void AnalyticsManager::handleWebViewConfigured()
{
    QMutexLocker locker(&m_lock);
    // Taking the list out under the lock means a second call finds it empty and sends nothing
    // twice.
    const QList<AnalyticsEvent> held = std::exchange(m_preInitQueue, {});
    locker.unlock();
    for (const AnalyticsEvent &event : held)
        dispatch(event);
}

// A confirmation that comes after the fallback has started does not undo it, since dispatch()
// looks at m_nativeFallbackActive first.
void AnalyticsManager::handleCollectVerified()
{
    QMutexLocker locker(&m_lock);
    if (m_collectVerified)
        return;
    m_collectVerified = true;
    m_pendingVerificationEvents.clear();
}

// Sends to the page and keeps a copy until a collection is confirmed. One check serves a batch: an
// event at 0 s starts the timer, one at 1.5 s only joins the list, and at 2 s both go out directly
// if nothing was confirmed.
void AnalyticsManager::dispatch(const AnalyticsEvent &event)
{
    QMutexLocker locker(&m_lock);
    if (!m_enabled)
        return;
    const bool direct = m_nativeFallbackActive;
    locker.unlock();

    if (direct) {
        if (m_direct)
            m_direct->sendHit(event.name, event.params, m_clientId, m_appVersion);
        return;
    }
    if (m_page)
        m_page->sendEvent(event.name, event.params);
    // Looked at again after the call, as the page may have confirmed in the meantime; the event
    // then needs no copy.
    locker.relock();
    if (m_collectVerified)
        return;
    m_pendingVerificationEvents.append(event);
    if (m_collectVerificationScheduled)
        return;
    m_collectVerificationScheduled = true;
    locker.unlock();
    QPointer<AnalyticsManager> self(this);
    QTimer::singleShot(verificationDelayMs, Qt::PreciseTimer, this, [self] {
        if (self)
            self->runVerificationCheck();
    });
}

void AnalyticsManager::runVerificationCheck()
{
    QMutexLocker locker(&m_lock);
    m_collectVerificationScheduled = false;
    if (m_collectVerified || m_nativeFallbackActive) {
        m_pendingVerificationEvents.clear();
        return;
    }
    m_nativeFallbackActive = true;
    const QList<AnalyticsEvent> unconfirmed = std::exchange(m_pendingVerificationEvents, {});
    locker.unlock();
    // These already went to the page too; the page's copy may or may not have arrived.
    if (m_direct) {
        for (const AnalyticsEvent &event : unconfirmed)
            m_direct->sendHit(event.name, event.params, m_clientId, m_appVersion);
    }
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

void AnalyticsManager::holdUntilConsent()
{
    QMutexLocker locker(&m_lock);
    m_awaitingConsent = true;
}

// The answer leaves m_enabled as it is; with false, the held events are dropped and nothing more.
// The signal comes either way, after any replay, but not when no answer was awaited.
void AnalyticsManager::consentAnswered(bool enabled)
{
    QMutexLocker locker(&m_lock);
    if (!m_awaitingConsent)
        return;
    // Cleared before the replay, or track() would put every event back into the hold.
    m_awaitingConsent = false;
    const QList<AnalyticsEvent> held = std::exchange(m_heldForConsent, {});
    locker.unlock();
    if (enabled) {
        for (const AnalyticsEvent &event : held)
            track(event.name, event.params);
    }
    emit consentHoldEnded();
}

bool AnalyticsManager::isAwaitingConsent() const
{
    QMutexLocker locker(&m_lock);
    return m_awaitingConsent;
}

QList<AnalyticsEvent> AnalyticsManager::heldForConsent() const
{
    QMutexLocker locker(&m_lock);
    return m_heldForConsent;
}

// Consent comes first, so a configured page does not let an event past the hold. The lock covers
// both test and append, so no event can slip into the hold list once the answer has emptied it.
void AnalyticsManager::track(const QString &name, const QVariantMap &params)
{
    QMutexLocker locker(&m_lock);
    if (m_awaitingConsent) {
        m_heldForConsent.append({name, params});
        return;
    }
    if (m_webViewStarted && m_webViewConfigured) {
        locker.unlock();
        dispatch({name, params});
        return;
    }
    m_preInitQueue.append({name, params});
}

// Events are refused here while analytics is off, even during the consent hold. An absent or empty
// label leaves event_label out altogether.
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

void AnalyticsManager::trackAppStart()
{
    trackEvent("app_start", "application", "start", QStringLiteral("Nimbrel"));
}

void AnalyticsManager::trackAppEnd()
{
    // Integer division drops the rest: 90999 ms count as 90 seconds.
    const qint64 seconds = m_sessionStartTime.msecsTo(QDateTime::currentDateTimeUtc()) / 1000;
    trackEvent("app_end", "application", "end", QStringLiteral("Nimbrel"),
               {{QStringLiteral("session_duration_seconds"), seconds}});
}

void AnalyticsManager::trackUICreated()
{
    trackEvent("ui_created", "application", "create", QStringLiteral("MainWindow"));
}
void AnalyticsManager::trackRegistrationSuccess()
{
    trackEvent("registration_success", "user", "success", QStringLiteral("Profile"));
}
void AnalyticsManager::trackProfileDeleted()
{
    trackEvent("profile_deleted", "user", "remove", QStringLiteral("Profile"));
}
void AnalyticsManager::trackPageView(const QString &url)
{
    trackNavigation(url, "view", "page_view");
}
void AnalyticsManager::trackFirstUse()
{
    trackEvent("first_use", "user", "first_use", QStringLiteral("Nimbrel"));
}
void AnalyticsManager::trackButtonClick(const QString &label)
{
    trackNavigation(label, "click", "button_click");
}
void AnalyticsManager::trackMenuOpen()
{
    trackEvent("menu_open", "menu", "open", QStringLiteral("MainMenu"));
}
void AnalyticsManager::trackMenuClick(const QString &label)
{
    trackEvent("menu_click", "menu", "click", label);
}
void AnalyticsManager::trackListUpdateCheck(const std::optional<QString> &result)
{
    trackEvent("update_check_list", "system", "check", result);
}
void AnalyticsManager::trackAppUpdateCheck(const std::optional<QString> &result)
{
    trackEvent("update_check_app", "system", "check", result);
}
void AnalyticsManager::trackServiceSelected(const QString &service)
{
    trackEvent("service_selected", "service", "select", service);
}
// Because trackEvent() drops events while analytics is off, the enable event must come after the
// switch goes on and the disable event before it goes off.
void AnalyticsManager::trackAnalyticsToggled(bool enabled)
{
    trackEvent("analytics_toggled", "settings", enabled ? "enable" : "disable", std::nullopt);
}
void AnalyticsManager::trackSettingsChanged()
{
    trackEvent("settings_changed", "settings", "update", QStringLiteral("Settings"));
}
void AnalyticsManager::trackDonationClick()
{
    trackEvent("donation_click", "user", "click", QStringLiteral("PayPal"));
}
