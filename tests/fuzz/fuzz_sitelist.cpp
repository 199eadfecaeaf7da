// The service list document: a list that decodes encodes back to one that decodes the same,
// and only web pages (http, https) are offered or started, never a script or data address.
#include "fuzzcheck.h"

#include "services/site.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

QByteArray encoded(const QList<Site> &sites)
{
    QJsonArray array;
    for (const Site &site : sites)
        array.append(QJsonObject{{QStringLiteral("service"), site.service},
                                 {QStringLiteral("url"), site.url},
                                 {QStringLiteral("description"), site.description}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto sites = decodeSiteList(fuzzBytes(data, size));
    if (!sites)
        return 0;
    FUZZ_REQUIRE(decodeSiteList(encoded(*sites)) == sites);
    // A service starts at its first offered entry.
    const QList<Site> offered = offeredSites(*sites);
    for (const Site &site : offered)
        FUZZ_REQUIRE(sites->contains(site));
    for (const Site &site : *sites) {
        const Site *found = findSite(*sites, site.service);
        FUZZ_REQUIRE(found && found->service == site.service);
        const auto first = std::find_if(offered.begin(), offered.end(),
                                        [&site](const Site &o) { return o.service == site.service; });
        const auto address = siteStartAddress(*sites, site.service);
        FUZZ_REQUIRE(address.has_value() == (first != offered.end()));
        if (address) {
            FUZZ_REQUIRE(address->scheme() == QLatin1String("http")
                         || address->scheme() == QLatin1String("https"));
            FUZZ_REQUIRE(*address == QUrl(first->url, QUrl::StrictMode));
        }
    }
    return 0;
}
