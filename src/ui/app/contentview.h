#pragma once

#include <QMainWindow>

class AnalyticsWebViewRepresentable;
class AppState;
class NimbrelApp;
class QWebEngineProfile;
class WebViewRepresentable;

// The main window: the browser under the toolbar, driven by the window's own AppState.
class ContentView : public QMainWindow
{
    Q_OBJECT

public:
    ContentView(NimbrelApp &app, QWebEngineProfile &browserProfile, QWidget *parent = nullptr);
    ~ContentView() override;

    AppState &appState() { return *m_appState; }
    WebViewRepresentable &browser() { return *m_browser; }

protected:
    void changeEvent(QEvent *event) override;

private:
    NimbrelApp &m_app;
    AppState *m_appState;
    AnalyticsWebViewRepresentable *m_analyticsHost;
    WebViewRepresentable *m_browser;
};
