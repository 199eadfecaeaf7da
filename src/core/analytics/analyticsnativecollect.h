#pragma once

#include <QMutex>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

class HttpClient;

// Sends events straight to the collection endpoint, one "/g/collect" hit per event, when the
// analytics page cannot. Fire and forget: the answer is never looked at.
class AnalyticsNativeCollect
{
public:
    AnalyticsNativeCollect(HttpClient &http, QUrl endpoint, QString measurementId);

    void sendHit(const QString &eventName, const QVariantMap &params, const QString &clientId,
                 const QString &appVersion);

    // The query items of the next hit, in order (advances the hit count).
    QUrlQuery nextHitQuery(const QString &eventName, const QVariantMap &params, const QString &clientId,
                           const QString &appVersion);
    qint64 sessionId() const { return m_sessionId; }

private:
    HttpClient &m_http;
    QUrl m_endpoint;
    QString m_measurementId;
    const qint64 m_sessionId;
    QMutex m_lock; // guards m_hitCount
    qint64 m_hitCount = 0;
};
