// The service list document: a list that decodes encodes back to one that decodes the same,
// and every start address offered is an absolute address with a host.
#include "fuzzcheck.h"

#include "services/site.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    for (const Site &site : *sites) {
        const Site *found = findSite(*sites, site.service);
        FUZZ_REQUIRE(found && found->service == site.service);
        if (const auto address = siteStartAddress(*sites, site.service)) {
            FUZZ_REQUIRE(address->isValid() && !address->isRelative() && !address->host().isEmpty());
            FUZZ_REQUIRE(*address == QUrl(found->url, QUrl::StrictMode));
        }
    }
    return 0;
}
