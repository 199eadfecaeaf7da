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
class QWebEngineHttpRequest;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineView;

// Keeps a window's AppState in step with the page its browser shows, applies the window theme
// to it, keeps pop-ups in the same page, and acts on the registration page's messages.
class WebViewCoordinator : public QObject
{
    Q_OBJECT

public:
    WebViewCoordinator(PushDeviceManager &pushDeviceManager, AnalyticsManager &analytics, QUrl registrationPage,
                       QObject *parent = nullptr);

    // The hosts the injected scripts act on: the registration server's, lower-cased.
    QStringList allowedHosts() const;

    void attach(QWebEngineView *view, AppState *state);
    // Every page the view may show is attached once, when it is made.
    void attachPage(QWebEnginePage *page);
    // The view shows another page: the state and the theme follow it.
    void pageShown();
    void applyTheme(const QString &appTheme);
    std::optional<QString> appliedAppTheme() const { return m_appliedAppTheme; }

    // A message from the "nimbrel" channel, already checked to come from the registration
    // server's origin.
    void handlePageMessage(const QJsonValue &body);

signals:
    // The registration page must be loaded afresh, and shown, to show the state after a
    // deletion.
    void registrationReloadRequested(const QWebEngineHttpRequest &request);

private:
    void scheduleSync();
    void syncState();
    void onLoadFinished();
    void onNewWindowRequested(QWebEnginePage *page, QWebEngineNewWindowRequest &request);
    void reloadRegistrationPage();

    PushDeviceManager &m_pushDeviceManager;
    AnalyticsManager &m_analytics;
    QUrl m_registrationPage;
    QPointer<QWebEngineView> m_view;
    QPointer<AppState> m_state;
    std::optional<QString> m_appliedAppTheme;
    bool m_syncScheduled = false;
};
