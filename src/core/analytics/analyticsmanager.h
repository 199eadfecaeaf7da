#pragma once

#include "analytics/analyticsevent.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>

#include <optional>

// Every usage event of the application goes through one operation of this manager. It drops
// events while analytics is off and holds them until the analytics page is ready. The road to
// the page and the direct fallback plug in behind `track`.
class AnalyticsManager : public QObject
{
    Q_OBJECT

public:
    // `appVersion` is the package's short version, when it has one.
    AnalyticsManager(QString clientId, std::optional<QString> appVersion, QObject *parent = nullptr);

    QString clientId() const { return m_clientId; }
    QString appVersion() const { return m_appVersion; }

    // Start-up path: sets the switch without any of setEnabled's side effects.
    void setEnabledDirectly(bool enabled);
    void setEnabled(bool enabled);
    bool isEnabled() const;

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

    // Events recorded and waiting for the analytics page, oldest first.
    QList<AnalyticsEvent> heldEvents() const;

private:
    void track(const QString &name, const QVariantMap &params);
    void trackEvent(const char *name, const char *category, const char *action,
                    const std::optional<QString> &label, QVariantMap extra = {});
    void trackNavigation(const QString &label, const char *action, const char *eventName);

    const QString m_clientId;
    const QString m_appVersion;
    const QDateTime m_sessionStartTime;

    mutable QMutex m_lock; // guards everything below
    bool m_enabled = false;
    QList<AnalyticsEvent> m_preInitQueue;
};
