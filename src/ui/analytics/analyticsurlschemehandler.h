#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineUrlRequestJob;

// Answers every request of the private "nimbrel-analytics" scheme with the analytics page.
class AnalyticsURLSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static QByteArray scheme() { return QByteArrayLiteral("nimbrel-analytics"); }
    // Must run before the application object is created. No flag loosens security: the
    // scheme is neither CORS-enabled nor exempt from content security policy.
    static void registerScheme();

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setHtmlContent(const QString &html);
    void requestStarted(QWebEngineUrlRequestJob *job) override;
    int activeTaskCount() const;

private:
    mutable QMutex m_lock; // guards the fields below
    QString m_htmlContent;
    QSet<QWebEngineUrlRequestJob *> m_activeTasks;
};
