#include "browser/engineproxyrefresh.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// Nothing listens on port 1 here: the connection is refused at once, and an address on this
// machine is never sent to a proxy.
const QUrl thisMachine(QStringLiteral("http://127.0.0.1:1/"));

} // namespace

EngineProxyRefresh::EngineProxyRefresh(QObject *parent)
    : QObject(parent)
{}

void EngineProxyRefresh::addProfile(QWebEngineProfile *profile)
{
    m_profiles.append(profile);
    refresh(profile);
}

void EngineProxyRefresh::refresh()
{
    for (const QPointer<QWebEngineProfile> &profile : std::as_const(m_profiles)) {
        if (profile)
            refresh(profile);
    }
}

void EngineProxyRefresh::refresh(QWebEngineProfile *profile)
{
    auto *page = new QWebEnginePage(profile, this);
    // The refused load needs no error page drawn.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    ++m_pending;
    connect(page, &QWebEnginePage::loadFinished, this, [this, page] {
        page->deleteLater();
        if (--m_pending == 0)
            emit refreshed();
    });
    page->load(thisMachine);
}
