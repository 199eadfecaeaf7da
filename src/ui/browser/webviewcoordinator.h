#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class AnalyticsManager;
class AppState;
class PushDeviceManager;
class QWebEngineHttpRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineView;

// Keeps a window's AppState in step with the page its browser shows, applies the window theme
// to it, keeps new-window links in the page that opened them, and acts on the registration
// page's messages. It also stops a load that gets no answer and says why a page could not be
// opened.
class WebViewCoordinator : public QObject
{
    Q_OBJECT

public:
    WebViewCoordinator(PushDeviceManager &pushDeviceManager, AnalyticsManager &analytics,
                       QUrl registrationPage, QObject *parent = nullptr);

    // The hosts the injected scripts act on: the registration server's, lower-cased.
    QStringList allowedHosts() const;

    void attach(QWebEngineView *view, AppState *state);
    // Every page the view may show is attached once, when it is made; only the shown page's
    // loads are watched and acted on.
    void attachPage(QWebEnginePage *page);
    // The view shows another page: the state, the load watch and the theme follow it.
    void pageShown();
    void applyTheme(const QString &appTheme);
    std::optional<QString> appliedAppTheme() const { return m_appliedAppTheme; }

    // A message from the "nimbrel" channel, already checked to come from the registration
    // server's origin.
    void handlePageMessage(const QJsonValue &body);

    // Decides whether a page may open the new window it asked for; without one, every page may.
    using NewWindowGate =
        std::function<bool(QWebEnginePage *page, const QWebEngineNewWindowRequest &request)>;
    void setNewWindowGate(NewWindowGate gate) { m_newWindowGate = std::move(gate); }

    // How long a load may go without an answer (browserLoadTimeout unless a test shortens it).
    void setLoadTimeout(std::chrono::seconds timeout);

signals:
    // The page at `address` could not be opened; `reason` says why in plain words.
    void loadFailed(const QUrl &address, const QString &reason);
    // The registration page must be loaded afresh, and shown, to show the state after a
    // deletion.
    void registrationReloadRequested(const QWebEngineHttpRequest &request);

private:
    void scheduleSync();
    void syncState();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onLoadFinished();
    void onLoadTimedOut();
    void onNewWindowRequested(QWebEnginePage *page, QWebEngineNewWindowRequest &request);
    bool isShown(const QWebEnginePage *page) const;
    void reloadRegistrationPage();

    PushDeviceManager &m_pushDeviceManager;
    AnalyticsManager &m_analytics;
    QUrl m_registrationPage;
    QPointer<QWebEngineView> m_view;
    QPointer<AppState> m_state;
    std::optional<QString> m_appliedAppTheme;
    bool m_syncScheduled = false;
    std::chrono::seconds m_loadTimeout;
    QTimer m_loadWatchdog;
    bool m_loadTimedOut = false;
    NewWindowGate m_newWindowGate;
    // Pages whose current load has its document: no longer watched for an answer.
    QSet<const QWebEnginePage *> m_committed;
};
