#pragma once

#include "app/whatsnewcontext.h"
#include "services/site.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class AnalyticsManager;
class Preferences;

// The observable state of one main window, which its views read. An empty QUrl stands for
// "no address". What the window is asked to do (open an address, go back, show a sheet) goes
// through the controller's commands; the browser publishes here what its page is doing.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canGoBack READ canGoBack WRITE setCanGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward WRITE setCanGoForward NOTIFY canGoForwardChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QUrl currentURL READ currentURL WRITE setCurrentURL NOTIFY currentURLChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(
        QUrl selectedSiteURL READ selectedSiteURL WRITE setSelectedSiteURL NOTIFY selectedSiteURLChanged)
    Q_PROPERTY(bool isURLMode READ isURLMode WRITE setIsURLMode NOTIFY isURLModeChanged)
    Q_PROPERTY(
        QString urlModeBarText READ urlModeBarText WRITE setUrlModeBarText NOTIFY urlModeBarTextChanged)
    Q_PROPERTY(bool isFirstUse READ isFirstUse NOTIFY isFirstUseChanged)
    Q_PROPERTY(bool showAbout READ showAbout WRITE setShowAbout NOTIFY showAboutChanged)
    Q_PROPERTY(bool showOlderEngineNotice READ showOlderEngineNotice WRITE setShowOlderEngineNotice NOTIFY
                   showOlderEngineNoticeChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool showNotifications READ showNotifications WRITE setShowNotifications NOTIFY
                   showNotificationsChanged)
    Q_PROPERTY(bool showAnalyticsConsent READ showAnalyticsConsent WRITE setShowAnalyticsConsent NOTIFY
                   showAnalyticsConsentChanged)

public:
    AppState(Preferences &preferences, AnalyticsManager &analytics, QObject *parent = nullptr);

    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    bool isLoading() const { return m_isLoading; }
    QUrl currentURL() const { return m_currentURL; }
    QString title() const { return m_title; }
    QUrl selectedSiteURL() const { return m_selectedSiteURL; }
    // The further account of the selected service, empty for the service's own entry. Set
    // before the selected address, which observers act on.
    QString selectedAccountID() const { return m_selectedAccountID; }
    bool isURLMode() const { return m_isURLMode; }
    QString urlModeBarText() const { return m_urlModeBarText; }
    std::optional<QString> urlModeRestoredSiteID() const { return m_urlModeRestoredSiteID; }
    bool isFirstUse() const { return m_isFirstUse; }
    bool showAbout() const { return m_showAbout; }
    bool showOlderEngineNotice() const { return m_showOlderEngineNotice; }
    bool showSettings() const { return m_showSettings; }
    bool showNotifications() const { return m_showNotifications; }
    const std::optional<WhatsNewContext> &activeWhatsNew() const { return m_activeWhatsNew; }
    bool showAnalyticsConsent() const { return m_showAnalyticsConsent; }

    void setCanGoBack(bool value);
    void setCanGoForward(bool value);
    void setIsLoading(bool value);
    void setCurrentURL(const QUrl &value);
    void setTitle(const QString &value);
    void setSelectedSiteURL(const QUrl &value);
    void setSelectedAccountID(const QString &value) { m_selectedAccountID = value; }
    void setIsURLMode(bool value);
    void setUrlModeBarText(const QString &value);
    void setUrlModeRestoredSiteID(const std::optional<QString> &value);
    void setShowAbout(bool value);
    void setShowOlderEngineNotice(bool value);
    void setShowSettings(bool value);
    void setShowNotifications(bool value);
    void setActiveWhatsNew(const std::optional<WhatsNewContext> &value);
    void setShowAnalyticsConsent(bool value);

    // Records the end (false) or the return (true) of first use; see the .cpp for the steps.
    void setFirstUse(bool value);
    // The remembered service name when it still names an offered service of `sites`.
    std::optional<QString> savedServiceName(const QList<Site> &sites) const;

signals:
    void canGoBackChanged();
    void canGoForwardChanged();
    void isLoadingChanged();
    void currentURLChanged();
    void titleChanged();
    void selectedSiteURLChanged();
    void isURLModeChanged();
    void urlModeBarTextChanged();
    void urlModeRestoredSiteIDChanged();
    void isFirstUseChanged();
    void showAboutChanged();
    void showOlderEngineNoticeChanged();
    void showSettingsChanged();
    void showNotificationsChanged();
    void activeWhatsNewChanged();
    void showAnalyticsConsentChanged();

private:
    Preferences &m_preferences;
    AnalyticsManager &m_analytics;

    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_isLoading = false;
    QUrl m_currentURL;
    QString m_title;
    QUrl m_selectedSiteURL;
    QString m_selectedAccountID;
    bool m_isURLMode = false;
    QString m_urlModeBarText;
    std::optional<QString> m_urlModeRestoredSiteID;
    bool m_isFirstUse = true;
    bool m_showAbout = false;
    bool m_showOlderEngineNotice = false;
    bool m_showSettings = false;
    bool m_showNotifications = false;
    std::optional<WhatsNewContext> m_activeWhatsNew;
    bool m_showAnalyticsConsent = false;
};
