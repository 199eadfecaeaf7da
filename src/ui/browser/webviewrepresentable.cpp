#include "browser/webviewrepresentable.h"

#include "app/appstate.h"
#include "browser/browserconfig.h"

#include <QAction>
#include <QPointer>
#include <QWebEngineScript>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

std::unique_ptr<QWebEngineProfile> WebViewRepresentable::createBrowserProfile()
{
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("browser"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->setHttpUserAgent(browserUserAgent);
    return profile;
}

WebViewRepresentable::WebViewRepresentable(AppState &state, QWebEngineProfile &profile,
                                           const QUrl &initialURL, const QUrl &registrationPage,
                                           QWidget *parent)
    : QWebEngineView(parent)
    , m_state(state)
{
    setPage(new QWebEnginePage(&profile, this));

    connect(this, &QWebEngineView::titleChanged, this, [this] { syncState(); });
    connect(this, &QWebEngineView::urlChanged, this, [this] { syncState(); });
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_state.setIsLoading(true); syncState(); });
    connect(this, &QWebEngineView::loadFinished, this, [this] { m_state.setIsLoading(false); syncState(); });

    load(initialURL.isEmpty() ? registrationPage : initialURL);
}

void WebViewRepresentable::syncState()
{
    m_state.setCanGoBack(history()->canGoBack());
    m_state.setCanGoForward(history()->canGoForward());
    m_state.setCurrentURL(url());
    // The engine makes up a title from the address for a page that has none; the document's
    // own title is empty then, and that is what the window shows.
    QPointer<WebViewRepresentable> self(this);
    page()->runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                          [self](const QVariant &title) {
                              if (self)
                                  self->m_state.setTitle(title.toString());
                          });
}
