#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

class AnalyticsLocalHTTPServer;
class AnalyticsURLSchemeHandler;
class AnalyticsPageBridge;
class QWebEngineProfile;
class ScriptMessageChannel;

// The hidden web view that runs the analytics page for the bridge: an off-the-record
// profile, the page served from the loopback server (the private scheme as fallback), and
// the page's "analyticsBridge" messages handed to the bridge. It navigates nowhere else.
class AnalyticsHiddenView : public QObject
{
    Q_OBJECT

public:
    AnalyticsHiddenView(AnalyticsPageBridge &bridge, QString pageText, QObject *parent = nullptr);
    ~AnalyticsHiddenView() override;

    // Builds the web view inside `host` and starts loading; later calls do nothing.
    void attach(QWidget *host);

    // Analytics switched off: the page is replaced by an empty one, so nothing of the
    // vendor's library stays loaded; switched on again, the page is loaded anew.
    void setAnalyticsOn(bool on);

    QWebEngineView *webView() const { return m_view; }
    QUrl pageAddress() const { return m_pageAddress; }

signals:
    // The page's own off-the-record profile was made, before anything is loaded on it.
    void profileMade(QWebEngineProfile *profile);

private:
    class Page;

    void load(const QUrl &address);

    AnalyticsPageBridge &m_bridge;
    QString m_pageText;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<AnalyticsURLSchemeHandler> m_schemeHandler;
    std::unique_ptr<AnalyticsLocalHTTPServer> m_server;
    QPointer<QWebEngineView> m_view;
    Page *m_page = nullptr;
    ScriptMessageChannel *m_channel = nullptr;
    QUrl m_pageAddress;
    bool m_analyticsOn = true;
};
