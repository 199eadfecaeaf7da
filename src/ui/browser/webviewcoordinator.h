#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <optional>

class AnalyticsManager;
class AppState;
class PushDeviceManager;
class QWebEngineNewWindowRequest;
class QWebEngineView;

// Keeps a window's AppState in step with its browser, applies the window theme to pages,
// keeps new-window links in the same view, and acts on the registration page's messages.
class WebViewCoordinator : public QObject
{
    Q_OBJECT

public:
    WebViewCoordinator(PushDeviceManager &pushDeviceManager, AnalyticsManager &analytics, QUrl registrationPage,
                       QObject *parent = nullptr);

    // The hosts the injected scripts act on: the registration server's, lower-cased.
    QStringList allowedHosts() const;

    void attach(QWebEngineView *view, AppState *state);
    void applyTheme(const QString &appTheme);
    std::optional<QString> appliedAppTheme() const { return m_appliedAppTheme; }

    // A message from the "nimbrel" channel, already checked to come from the registration
    // server's origin.
    void handlePageMessage(const QJsonValue &body);

private:
    void scheduleSync();
    void syncState();
    void onLoadFinished();
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void reloadRegistrationPage();

    PushDeviceManager &m_pushDeviceManager;
    AnalyticsManager &m_analytics;
    QUrl m_registrationPage;
    QPointer<QWebEngineView> m_view;
    QPointer<AppState> m_state;
    std::optional<QString> m_appliedAppTheme;
    bool m_syncScheduled = false;
};
