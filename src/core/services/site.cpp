/*
 * Turns the JSON service list into Site values and answers questions about it. Decoding is all or
 * nothing on structure, while addresses are judged only later: serviceAddress is the one gate,
 * shared by offeredSites and siteStartAddress, so an entry that is offered also has a start page.
 * findSite does not pass that gate and can return an entry that is not offered.
 */
#include "services/site.h"

#include "browser/navigation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<QList<Site>> decodeSiteList(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    QList<Site> sites;
    for (const QJsonValue &entry : document.array()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const QJsonValue service = object.value(QLatin1String("service"));
        const QJsonValue url = object.value(QLatin1String("url"));
        const QJsonValue description = object.value(QLatin1String("description"));
        if (!service.isString() || !url.isString() || !description.isString())
            return std::nullopt;
        sites.append({service.toString(), url.toString(), description.toString()});
    }
    return sites;
}

namespace {

std::optional<QUrl> serviceAddress(const Site &site)
{
    // Strict parsing makes a malformed address an invalid URL instead of a repaired one.
    const QUrl url(site.url, QUrl::StrictMode);
    if (!mayLoad(url, AddressSource::serviceList))
        return std::nullopt;
    return url;
}

} // namespace

QList<Site> offeredSites(const QList<Site> &sites)
{
    QList<Site> offered;
    for (const Site &site : sites) {
        if (serviceAddress(site))
            offered.append(site);
    }
    return offered;
}

std::optional<QUrl> siteStartAddress(const QList<Site> &sites, const QString &service)
{
    for (const Site &site : sites) {
        if (site.service != service)
            continue;
        // Names may repeat: when this entry's address may not load, the search goes on to the next
        // entry of the same name.
        if (const auto url = serviceAddress(site))
            return url;
    }
    return std::nullopt;
}

const Site *findSite(const QList<Site> &sites, const QString &service)
{
    // The pointer returned leads into `sites`, so it holds only while that list is neither changed
    // nor destroyed.
    for (const Site &site : sites) {
        if (site.service == service)
            return &site;
    }
    return nullptr;
}
