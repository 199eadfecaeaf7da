#include "app/endpoints.h"

#include <QUrlQuery>

namespace {

QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl joined(const QString &base, const char *pathAndQuery)
{
    return QUrl(withoutTrailingSlash(base) + QLatin1String(pathAndQuery), QUrl::StrictMode);
}

// The characters a URL query may carry unencoded, besides letters and digits.
const QByteArray queryAllowed = QByteArrayLiteral("-._~!$&'()*+,;=:@/?");

} // namespace

Endpoints::Endpoints(BuildSettings settings, std::optional<QString> bundleShortVersion)
    : m_settings(std::move(settings))
    , m_appVersion(bundleShortVersion.value_or(QString()))
{
    if (m_appVersion.isEmpty()) {
        m_registrationPageURL = registrationURL("/registration.html?os=macos");
    } else {
        const QByteArray encoded = QUrl::toPercentEncoding(m_appVersion, queryAllowed);
        m_registrationPageURL = QUrl::fromEncoded(
            (withoutTrailingSlash(m_settings.registrationServer)
             + QLatin1String("/registration.html?os=macos&version="))
                    .toUtf8()
                + encoded,
            QUrl::StrictMode);
    }
}

QString Endpoints::buildDate()
{
    return QStringLiteral("Aug 12, 2026");
}

QUrl Endpoints::contentURL(const char *pathAndQuery) const
{
    return joined(m_settings.contentServer, pathAndQuery);
}

QUrl Endpoints::registrationURL(const char *pathAndQuery) const
{
    return joined(m_settings.registrationServer, pathAndQuery);
}

QUrl Endpoints::registrationPageURL() const { return m_registrationPageURL; }
QUrl Endpoints::helpPageURL() const { return contentURL("/Nimbrel/help/mac/help_mac_v0.75.xx.html"); }
QUrl Endpoints::deviceRegisterURL() const { return registrationURL("/api/devices/register"); }
QUrl Endpoints::deviceBindURL() const { return registrationURL("/api/devices/bind"); }
QUrl Endpoints::pendingNotificationsURL() const { return registrationURL("/api/notifications/pending"); }
QUrl Endpoints::notificationsAckURL() const { return registrationURL("/api/notifications/ack"); }
QUrl Endpoints::sitesURL() const { return contentURL("/Nimbrel/sites/sites.json"); }
QUrl Endpoints::sitesWhatsNewURL() const { return contentURL("/Nimbrel/sites/whatsnew.html"); }
QUrl Endpoints::appWhatsNewBaseURL() const { return contentURL("/Nimbrel/mac_whatsnew/"); }
QUrl Endpoints::appFilesBaseURL() const { return contentURL("/Nimbrel/mac/"); }
QUrl Endpoints::privacyPolicyURL() const { return contentURL("/Nimbrel/privacypolicy.html"); }
QUrl Endpoints::privacyUsageDataURL() const { return contentURL("/Nimbrel/privacypolicy.html#usagedata"); }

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
    QUrl url = joined(m_settings.storeLookupServer, "/lookup");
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
    query.addQueryItem(QStringLiteral("business"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_settings.donationAccount)));
    query.addQueryItem(QStringLiteral("no_recurring"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("currency_code"), QStringLiteral("USD"));
    url.setQuery(query);
    return url;
}
