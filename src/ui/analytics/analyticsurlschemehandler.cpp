#include "analytics/analyticsurlschemehandler.h"

#include <QBuffer>
#include <QMutexLocker>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void AnalyticsURLSchemeHandler::registerScheme()
{
    QWebEngineUrlScheme scheme(AnalyticsURLSchemeHandler::scheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

void AnalyticsURLSchemeHandler::setHtmlContent(const QString &html)
{
    QMutexLocker locker(&m_lock);
    m_htmlContent = html;
}

int AnalyticsURLSchemeHandler::activeTaskCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_activeTasks.size());
}

void AnalyticsURLSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    QString html;
    {
        QMutexLocker locker(&m_lock);
        html = m_htmlContent;
        m_activeTasks.insert(job);
    }
    // A job the engine stops before it is answered leaves the set too.
    connect(job, &QObject::destroyed, this, [this, job] {
        QMutexLocker locker(&m_lock);
        m_activeTasks.remove(job);
    });
    if (job->requestUrl().isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
    } else {
        auto *body = new QBuffer(job);
        body->setData(html.toUtf8());
        // Said in the answer: a page without its own meta tag would otherwise be read as Latin-1.
        job->reply(QByteArrayLiteral("text/html; charset=utf-8"), body);
    }
    QMutexLocker locker(&m_lock);
    m_activeTasks.remove(job);
}
