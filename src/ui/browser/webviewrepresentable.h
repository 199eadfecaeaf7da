#pragma once

#include <QUrl>
#include <QWebEngineView>

#include <memory>

class AppState;
class QWebEngineProfile;

// The browser of the main window: a web view on the browser's persistent profile whose
// navigation state flows into the window's AppState.
class WebViewRepresentable : public QWebEngineView
{
    Q_OBJECT

public:
    // The profile the browser's pages share: cookies and logins persist across runs.
    static std::unique_ptr<QWebEngineProfile> createBrowserProfile();

    // Opens `initialURL`, or the registration page when it is empty.
    WebViewRepresentable(AppState &state, QWebEngineProfile &profile, const QUrl &initialURL,
                         const QUrl &registrationPage, QWidget *parent = nullptr);

private:
    void syncState();

    AppState &m_state;
};
