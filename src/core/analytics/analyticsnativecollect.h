#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

#include <functional>

class HttpClient;

// Sends events straight to the collection endpoint, one "/g/collect" hit per event, when the
// analytics page cannot. Fire and forget: the answer is never looked at.
class AnalyticsNativeCollect
{
public:
    // `secondsNow` gives whole seconds since 1970 UTC; tests move it by hand.
    AnalyticsNativeCollect(HttpClient &http, QUrl endpoint, QString measurementId,
                           std::function<qint64()> secondsNow = &QDateTime::currentSecsSinceEpoch);

    void sendHit(const QString &eventName, const QVariantMap &params, const QString &clientId,
                 const QString &appVersion);

    // The query items of the next hit, in order (advances the hit count).
    QUrlQuery nextHitQuery(const QString &eventName, const QVariantMap &params, const QString &clientId,
                           const QString &appVersion);

private:
    HttpClient &m_http;
    QUrl m_endpoint;
    QString m_measurementId;
    std::function<qint64()> m_secondsNow;
    QMutex m_lock;          // guards the two below
    qint64 m_sessionId = 0; // set at the first hit: the session starts at the first direct send
    qint64 m_hitCount = 0;
};
