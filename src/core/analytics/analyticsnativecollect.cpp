/*
 * Turns an event into the query string of a POST request and hands it to the HTTP client without
 * waiting. nextHitQuery() counts the hits and fixes the session id under m_lock, so concurrent
 * calls get different numbers; sendHit() puts its items on the endpoint. Parameters follow the
 * fixed fields in key order, each with the prefix "ep.".
 */
#include "analytics/analyticsnativecollect.h"

#include "analytics/localeidentifier.h"
#include "platform/httpclient.h"

#include <QLocale>
#include <QMutexLocker>
#include <QNetworkRequest>

namespace {

QString parameterText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    // The shortest text that reads back as the same number: 0.1 stays 0.1.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return value.toString();
    }
}

} // namespace

AnalyticsNativeCollect::AnalyticsNativeCollect(HttpClient &http, QUrl endpoint, QString measurementId,
                                               std::function<qint64()> secondsNow)
    : m_http(http)
    , m_endpoint(std::move(endpoint))
    , m_measurementId(std::move(measurementId))
    , m_secondsNow(std::move(secondsNow))
{}

QUrlQuery AnalyticsNativeCollect::nextHitQuery(const QString &eventName, const QVariantMap &params,
                                               const QString &clientId, const QString &appVersion)
{
    qint64 hit = 0;
    qint64 session = 0;
    {
        QMutexLocker locker(&m_lock);
        hit = ++m_hitCount;
        // The first hit fixes the session for this object's life: at second 1700000000 it sends
        // sid 1700000000 and _s 1, and a hit an hour later the same sid with _s 2.
        if (hit == 1)
            m_sessionId = m_secondsNow();
        session = m_sessionId;
    }
    QUrlQuery query;
    const auto add = [&query](const QString &name, const QString &value) {
        // QUrlQuery expects encoded text and leaves a plus sign alone, so a+b is encoded first, to
        // a%2Bb.
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("v"), QStringLiteral("2"));
    add(QStringLiteral("tid"), m_measurementId);
    add(QStringLiteral("cid"), clientId);
    add(QStringLiteral("en"), eventName);
    add(QStringLiteral("sid"), QString::number(session));
    add(QStringLiteral("sct"), QStringLiteral("1"));
    add(QStringLiteral("seg"), QStringLiteral("1"));
    add(QStringLiteral("_s"), QString::number(hit));
    add(QStringLiteral("ul"), collectionLocaleIdentifier(currentLocaleName()));
    add(QStringLiteral("up.app_version"), appVersion);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        add(QStringLiteral("ep.") + it.key(), parameterText(it.value()));
    return query;
}

void AnalyticsNativeCollect::sendHit(const QString &eventName, const QVariantMap &params,
                                     const QString &clientId, const QString &appVersion)
{
    QUrl url = m_endpoint;
    url.setQuery(nextHitQuery(eventName, params, clientId, appVersion));
    // A URL without a scheme sends nothing, yet its hit number is already used up.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    QNetworkRequest request = m_http.request(url);
    request.setRawHeader("Content-Type", "text/plain");
    // Nobody waits for the answer: the task runs on by itself and is dropped here.
    m_http.send("POST", request);
}
