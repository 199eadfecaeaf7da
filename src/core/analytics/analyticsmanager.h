#pragma once

#include "analytics/analyticsevent.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>

#include <optional>

class AnalyticsNativeCollect;
class AnalyticsPageBridge;

// Every usage event of the application goes through one operation of this manager. It drops
// events while analytics is off, holds them until the analytics page is ready, hands them to
// the page, and sends them directly for the rest of the run when the page has not confirmed
// a collection within 2 seconds of the first unconfirmed event.
class AnalyticsManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int verificationDelayMs = 2000;

    // `appVersion` is the package's short version, when it has one. Without a page or a
    // direct sender, events are held for the whole run.
    AnalyticsManager(QString clientId, std::optional<QString> appVersion, AnalyticsPageBridge *page = nullptr,
                     AnalyticsNativeCollect *direct = nullptr, QObject *parent = nullptr);

    QString clientId() const { return m_clientId; }
    QString appVersion() const { return m_appVersion; }

    // Start-up path: sets the switch without any of setEnabled's side effects.
    void setEnabledDirectly(bool enabled);
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Until the user has answered the consent question nothing leaves: events are held in
    // order and, once answered, sent ("Enable") or dropped ("Disable").
    void holdUntilConsent();
    void consentAnswered(bool enabled);
    bool isAwaitingConsent() const;

    void trackAppStart();
    void trackAppEnd();
    void trackUICreated();
    void trackRegistrationSuccess();
    void trackProfileDeleted();
    void trackPageView(const QString &url);
    void trackFirstUse();
    void trackButtonClick(const QString &label);
    void trackMenuOpen();
    void trackMenuClick(const QString &label);
    void trackListUpdateCheck(const std::optional<QString> &result);
    void trackAppUpdateCheck(const std::optional<QString> &result);
    void trackServiceSelected(const QString &service);
    void trackAnalyticsToggled(bool enabled);
    void trackSettingsChanged();
    void trackDonationClick();

    // Connects the manager to the analytics page; the first call only.
    void startWebView();
    void handleWebViewReady();
    void handleWebViewConfigured();
    void handleCollectVerified();

    // Events recorded and waiting for the analytics page, oldest first.
    QList<AnalyticsEvent> heldEvents() const;
    // Events recorded and waiting for the consent answer, oldest first.
    QList<AnalyticsEvent> heldForConsent() const;
    bool isNativeFallbackActive() const;

signals:
    // The consent question was answered: the analytics page may start.
    void consentHoldEnded();

private:
    void track(const QString &name, const QVariantMap &params);
    void dispatch(const AnalyticsEvent &event);
    void sendConfiguration();
    void resetVerification();
    void runVerificationCheck();
    void trackEvent(const char *name, const char *category, const char *action,
                    const std::optional<QString> &label, QVariantMap extra = {});
    void trackNavigation(const QString &label, const char *action, const char *eventName);

    const QString m_clientId;
    const QString m_appVersion;
    const QDateTime m_sessionStartTime;

    AnalyticsPageBridge *m_page;
    AnalyticsNativeCollect *m_direct;

    mutable QMutex m_lock; // guards everything below; never held while calling out
    bool m_enabled = false;
    bool m_webViewStarted = false;
    bool m_webViewConfigured = false;
    bool m_collectVerified = false;
    bool m_nativeFallbackActive = false;
    bool m_collectVerificationScheduled = false;
    QList<AnalyticsEvent> m_preInitQueue;
    bool m_awaitingConsent = false;
    QList<AnalyticsEvent> m_heldForConsent;
    QList<AnalyticsEvent> m_pendingVerificationEvents;
};
