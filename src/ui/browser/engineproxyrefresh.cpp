#include "browser/engineproxyrefresh.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <utility>

namespace {

// Nothing listens on port 1 here: the connection is refused at once, and an address on this
// machine is never sent to a proxy.
const QUrl thisMachine(QStringLiteral("http://127.0.0.1:1/"));

} // namespace

EngineProxyRefresh::EngineProxyRefresh(QObject *parent)
    : QObject(parent)
{}

EngineProxyRefresh::~EngineProxyRefresh()
{
    // The pages go before the profiles they are on, with nothing more said.
    const QList<QWebEnginePage *> pages = std::exchange(m_pages, {});
    for (QWebEnginePage *page : pages) {
        disconnect(page, nullptr, this, nullptr);
        delete page;
    }
}

void EngineProxyRefresh::addProfile(QWebEngineProfile *profile)
{
    if (!profile || profiles().contains(profile))
        return;
    m_profiles.append(profile);
    refresh(profile);
}

void EngineProxyRefresh::removeProfile(QWebEngineProfile *profile)
{
    m_profiles.removeAll(profile);
    const QList<QWebEnginePage *> pages = m_pages;
    for (QWebEnginePage *page : pages) {
        // At once, not later: a profile about to go must have no page left.
        if (page->profile() == profile)
            delete page;
    }
}

void EngineProxyRefresh::refresh()
{
    for (QWebEngineProfile *profile : profiles())
        refresh(profile);
}

QList<QWebEngineProfile *> EngineProxyRefresh::profiles() const
{
    QList<QWebEngineProfile *> alive;
    for (const QPointer<QWebEngineProfile> &profile : m_profiles) {
        if (profile)
            alive.append(profile);
    }
    return alive;
}

void EngineProxyRefresh::refresh(QWebEngineProfile *profile)
{
    auto *page = new QWebEnginePage(profile);
    // The refused load needs no error page drawn.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_pages.append(page);
    m_loading.append(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this, page] {
        page->deleteLater();
        loadEnded(page);
    });
    connect(page, &QObject::destroyed, this, [this, page] {
        m_pages.removeOne(page);
        loadEnded(page);
    });
    page->load(thisMachine);
}

void EngineProxyRefresh::loadEnded(QWebEnginePage *page)
{
    if (m_loading.removeOne(page) && m_loading.isEmpty())
        emit refreshed();
}
