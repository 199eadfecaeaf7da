/*
 * Matches an address to the offered sites by origin and gives the first match's position or name,
 * else the address's host.
 */
#include "library/conversationsource.h"

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // A missing port counts as 443 for https and 80 for anything else, so https with no port
    // equals https with port 443.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
                  == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

std::optional<qsizetype> ConversationSource::offeredIndexFor(const QList<Site> &sites, const QUrl &address)
{
    const QList<Site> offered = offeredSites(sites);
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (sameOrigin(QUrl(offered.at(i).url), address))
            return i;
    }
    return std::nullopt;
}

QString ConversationSource::serviceNameFor(const QList<Site> &sites, const QUrl &address)
{
    if (const auto index = offeredIndexFor(sites, address))
        return offeredSites(sites).at(*index).service;
    return address.host();
}
