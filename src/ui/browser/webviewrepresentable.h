#pragma once

#include "app/webviewaction.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

#include <memory>

class AppState;
class LoadFailureNotice;
class QWebEngineProfile;
class WebViewCoordinator;

// The browser of the main window: a web view on the browser's persistent profile with the
// registration page's scripts and message channel. It carries out what AppState asks for:
// a pending address, then a pending command, and the window theme. A page that could not
// be opened is replaced by a notice of its own, not by the engine's error page.
class WebViewRepresentable : public QWebEngineView
{
    Q_OBJECT

public:
    // The profile the browser's pages share: cookies and logins persist across runs; the
    // registration server's pages, which carry the binding token, stay out of its disk cache.
    static std::unique_ptr<QWebEngineProfile> createBrowserProfile(const QUrl &registrationPage);

    // Opens `initialURL`, or the registration page when it is empty.
    WebViewRepresentable(AppState &state, QWebEngineProfile &profile, WebViewCoordinator &coordinator,
                         const QUrl &initialURL, const QUrl &registrationPage, const QUrl &helpPage,
                         QWidget *parent = nullptr);

    // One update pass, as the window runs it whenever the state or the theme changes.
    void updateView(const QString &appTheme);

    WebViewCoordinator &coordinator() const { return m_coordinator; }
    LoadFailureNotice &failureNotice() const { return *m_failureNotice; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleUpdate();
    void showInspector();
    void perform(WebViewAction action);
    void loadAddress(const QUrl &url);

    AppState &m_state;
    WebViewCoordinator &m_coordinator;
    QUrl m_registrationPage;
    QUrl m_helpPage;
    QString m_appTheme;
    bool m_updateScheduled = false;
    QPointer<QWebEngineView> m_inspector;
    LoadFailureNotice *m_failureNotice;
};
