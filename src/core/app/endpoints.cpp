/*
 * Builds the service addresses from the build settings and the platform's values. Most getters
 * pass a fixed path to contentURL or registrationURL, which join it to the configured server on
 * each call. The registration page address is the exception: the constructor builds it once,
 * because the version in its query needs encoding of its own.
 */
#include "app/endpoints.h"

#include <QUrlQuery>

namespace {

QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl joined(const QString &base, const QString &pathAndQuery)
{
    // Strict mode gives an invalid URL for a malformed setting instead of quietly correcting it.
    return QUrl(withoutTrailingSlash(base) + pathAndQuery, QUrl::StrictMode);
}

// The characters a URL query may carry unencoded, besides letters and digits.
const QByteArray queryAllowed = QByteArrayLiteral("-._~!$&'()*+,;=:@/?");

} // namespace

Endpoints::Endpoints(BuildSettings settings, std::optional<QString> bundleShortVersion, Platform platform)
    : m_settings(std::move(settings))
    , m_platform(std::move(platform))
    , m_appVersion(bundleShortVersion.value_or(QString()))
{
    // The parameters have been moved from by now, so the body reads the members.
    const QString page = QStringLiteral("/registration.html?os=") + m_platform.osWord;
    // A missing version and an empty one are treated alike: the address then has no "version"
    // item.
    if (m_appVersion.isEmpty()) {
        m_registrationPageURL = registrationURL(page);
    } else {
        // A version "1.0 b#2" becomes "1.0%20b%232"; left plain, the "#" would start a fragment
        // and cut the version short. fromEncoded then takes the bytes as already encoded.
        const QByteArray encoded = QUrl::toPercentEncoding(m_appVersion, queryAllowed);
        const QByteArray address =
            (withoutTrailingSlash(m_settings.registrationServer) + page + QLatin1String("&version=")).toUtf8()
            + encoded;
        m_registrationPageURL = QUrl::fromEncoded(address, QUrl::StrictMode);
    }
}

QString Endpoints::buildDate()
{
    return QStringLiteral("Aug 12, 2026");
}

QUrl Endpoints::contentURL(const QString &pathAndQuery) const
{
    return joined(m_settings.contentServer, pathAndQuery);
}

QUrl Endpoints::registrationURL(const QString &pathAndQuery) const
{
    return joined(m_settings.registrationServer, pathAndQuery);
}

QUrl Endpoints::registrationPageURL() const
{
    return m_registrationPageURL;
}
QUrl Endpoints::helpPageURL() const
{
    return contentURL(m_platform.helpPagePath);
}
QUrl Endpoints::deviceRegisterURL() const
{
    return registrationURL(QStringLiteral("/api/devices/register"));
}
QUrl Endpoints::deviceBindURL() const
{
    return registrationURL(QStringLiteral("/api/devices/bind"));
}
QUrl Endpoints::pendingNotificationsURL() const
{
    return registrationURL(QStringLiteral("/api/notifications/pending"));
}
QUrl Endpoints::notificationsAckURL() const
{
    return registrationURL(QStringLiteral("/api/notifications/ack"));
}
QUrl Endpoints::sitesURL() const
{
    return contentURL(QStringLiteral("/Nimbrel/sites/sites.json"));
}
QUrl Endpoints::sitesWhatsNewURL() const
{
    return contentURL(QStringLiteral("/Nimbrel/sites/whatsnew.html"));
}
QUrl Endpoints::appWhatsNewBaseURL() const
{
    return contentURL(m_platform.updateChannelPath);
}
QUrl Endpoints::appFilesBaseURL() const
{
    return contentURL(m_platform.updateFilesPath);
}
QUrl Endpoints::privacyPolicyURL() const
{
    return contentURL(QStringLiteral("/Nimbrel/privacypolicy.html"));
}
QUrl Endpoints::privacyUsageDataURL() const
{
    // The whole string is parsed as a URL, so "#usagedata" becomes the fragment and not part of
    // the path.
    return contentURL(QStringLiteral("/Nimbrel/privacypolicy.html#usagedata"));
}

QUrl Endpoints::storeProductURL() const
{
    // The store application's own scheme, on the store's host.
    QUrl url;
    url.setScheme(QStringLiteral("macappstore"));
    url.setHost(QUrl(m_settings.storeLookupServer).host());
    url.setPath(QStringLiteral("/app/id") + m_settings.storeAppId);
    return url;
}

QUrl Endpoints::storeLookupURL() const
{
    QUrl url = joined(m_settings.storeLookupServer, QStringLiteral("/lookup"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), m_settings.storeAppId);
    query.addQueryItem(QStringLiteral("country"), QStringLiteral("us"));
    url.setQuery(query);
    return url;
}

QUrl Endpoints::donationURL() const
{
    QUrl url(QStringLiteral("https://www.paypal.com/donate/"));
    QUrlQuery query;
    // QUrlQuery leaves a plain "+" as it is, and form decoding reads that as a space. Encoding
    // first turns "a+b" into "a%2Bb", which keeps the plus.
    query.addQueryItem(QStringLiteral("business"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_settings.donationAccount)));
    query.addQueryItem(QStringLiteral("no_recurring"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("currency_code"), QStringLiteral("USD"));
    url.setQuery(query);
    return url;
}
