#include "browser/htmlview.h"

#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

// Link activations are checked against the policy; only "in page" ones navigate the page.
class HtmlView::LinkFilterPage : public QWebEnginePage
{
public:
    LinkFilterPage(LinkDestination::Policy policy, HtmlView *view)
        : QWebEnginePage(view)
        , m_policy(policy)
        , m_view(view)
    {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool) override
    {
        // The page's own load and anything else not chosen by the reader goes ahead.
        if (type != NavigationTypeLinkClicked)
            return true;
        const LinkDestination::Where where = LinkDestination::of(m_policy, url, false);
        if (where == LinkDestination::Where::inPage)
            return true;
        m_view->follow(url, where);
        return false;
    }

private:
    LinkDestination::Policy m_policy;
    HtmlView *m_view;
};

HtmlView::HtmlView(LinkDestination::Policy policy, std::function<void(const QUrl &)> openInMainBrowser,
                   QWidget *parent)
    : QWebEngineView(parent)
    , m_openInMainBrowser(std::move(openInMainBrowser))
{
    auto *page = new LinkFilterPage(policy, this);
    page->setBackgroundColor(Qt::transparent);
    setPage(page);
    // Links that ask for a new window (a "_blank" target) come as requests, not navigations.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, policy](QWebEngineNewWindowRequest &request) {
                const QUrl url = request.requestedUrl();
                follow(url, LinkDestination::of(policy, url, true));
            });
}

void HtmlView::showHtml(const QString &html)
{
    if (html == m_lastHTML)
        return;
    m_lastHTML = html;
    setHtml(html);
}

void HtmlView::follow(const QUrl &url, LinkDestination::Where where)
{
    switch (where) {
    case LinkDestination::Where::mainBrowser:
        if (m_openInMainBrowser)
            m_openInMainBrowser(url);
        break;
    case LinkDestination::Where::desktop: QDesktopServices::openUrl(url); break;
    case LinkDestination::Where::inPage: // a new window cannot open in the page
    case LinkDestination::Where::nowhere: break;
    }
}
