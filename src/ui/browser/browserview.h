#pragma once

#include "app/openinbrowser.h"
#include "app/webviewaction.h"
#include "browser/keptpages.h"

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

#include <memory>

class AccountProfiles;
class AppState;
class KeptPageSet;
class LoadFailureNotice;
class QWebEngineHttpRequest;
class QWebEnginePage;
class QWebEngineProfile;
class WebViewCoordinator;

// The browser of the main window: a web view on the browser's persistent profile that shows
// one of its kept pages (one per service, the registration page, the typed address), each with
// the registration page's scripts and message channel. It carries out each command as it comes
// (an address to open, an action) and follows the window theme; what its page does it
// publishes in AppState. A page that could not be opened is replaced by a notice of its own,
// not by the engine's error page.
class BrowserView : public QWebEngineView
{
    Q_OBJECT

public:
    // The profile the browser's pages share: cookies and logins persist across runs; the
    // registration server's pages, which carry the binding token, stay out of its disk cache.
    // A further account of a service gets one of its own, made the same way on its own
    // storage name.
    static std::unique_ptr<QWebEngineProfile> createBrowserProfile(
        const QUrl &registrationPage, const QString &storageName = QStringLiteral("browser"));

    // Opens `initialURL`, or the registration page when it is empty. A page is made on the
    // profile of the account its key names; every other page on the browser's usual one.
    BrowserView(AppState &state, AccountProfiles &profiles, WebViewCoordinator &coordinator,
                const QUrl &initialURL, const QUrl &registrationPage, const QUrl &helpPage,
                KeptPagesLimits limits = {}, QWidget *parent = nullptr);

    // The window theme the pages follow; applied again only when it changes.
    void setAppTheme(const QString &appTheme);
    // Opens `address` in the page it belongs to and shows that page.
    void open(const QUrl &address, OpenOrigin origin);
    void perform(WebViewAction action);

    WebViewCoordinator &coordinator() const { return m_coordinator; }
    LoadFailureNotice &failureNotice() const { return *m_failureNotice; }
    KeptPageSet &keptPages() { return *m_pages; }
    AccountProfiles &profiles() const { return m_profiles; }
    void setKeptPagesLimits(const KeptPagesLimits &limits);
    // Loads `request` in the registration page and shows it.
    void showRegistrationPage(const QWebEngineHttpRequest &request);

signals:
    // The view shows another of its pages.
    void shownPageChanged();
    // The icon of a service's page changed; `key` names the page.
    void serviceIconChanged(const QString &key, const QIcon &icon);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWebEnginePage *makePage(QObject *owner, QWebEngineProfile &profile);
    void watchServiceIcon(const QString &key, QWebEnginePage *page);
    void showInspector();
    struct LoadRequest
    {
        bool reload = false;         // loads it even in a kept page of its own
        bool leavingURLMode = false; // the service chosen before URL mode comes back as it was
    };
    // Opens `url` in the page it belongs to.
    void loadAddress(const QUrl &url, LoadRequest request);
    void showPage(const QString &key);
    // The page has been asked for `url` and has not finished loading it yet.
    static bool isOnItsWayTo(const QWebEnginePage &page, const QUrl &url);
    // Shows `page` in the view, with the keyboard focus.
    void setPageWithKeyboard(QWebEnginePage *page);

    AppState &m_state;
    AccountProfiles &m_profiles;
    WebViewCoordinator &m_coordinator;
    QUrl m_registrationPage;
    QUrl m_helpPage;
    QPointer<QWebEngineView> m_inspector;
    KeptPageSet *m_pages;
    LoadFailureNotice *m_failureNotice;
    struct Failure
    {
        QUrl address;
        QString reason;
    };
    // The failed load of each page that has one, by page key.
    QHash<QString, Failure> m_failures;
};
